#pragma once
// The rules of the game, shipped with it: how a hand goes, the hands from the strongest down
// with their cards drawn, and what every button does. Opens without a network.

#include <QTextBrowser>

#include "results/ResultWindows.h"
#include "table/core/PictureTables.h"

namespace sorvik {

class RulesWindow : public RecordWindow {
    Q_OBJECT
public:
    RulesWindow(const PictureSource* pictures, const PictureTables& tables, const LayoutScale& scale, QWidget* owner);
    QTextBrowser* Text;
};

}  // namespace sorvik
