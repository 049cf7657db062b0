/*
 * Declares the Qt widgets implementation of Desktop, plus a hook that EndProgram calls just before
 * the process ends.
 */
#pragma once
#include <functional>

#include "platform/Desktop.h"

namespace sorvik {

class QtDesktop final : public Desktop {
public:
    MessageResult ShowMessage(const QString& text, const QString& title, MessageButtons buttons) override;
    QSize ScreenSize() const override;
    bool OpenUrl(const QString& url) override;
    bool StartProgram(const QString& path, const QStringList& arguments) override;
    // Does not return: the process ends inside it, after beforeEnd has run.
    [[noreturn]] void EndProgram(int code) override;
    QString ProgramFolder() const override;
    bool ProgramFolderWritable() const override;
    QString UserDataFolder() const override;
    QString PicturesFolder() const override;
    void RequestAttention(QWidget* window) override;

    // Runs just before the process ends (removes the findable window, for example).
    std::function<void()> beforeEnd;
};

}  // namespace sorvik
