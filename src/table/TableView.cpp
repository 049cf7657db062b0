// The table's pointer feedback, toolbar, keys, window events and the windows of their own, as
// the table and the tests reach them.

#include "app/TableClient.h"

namespace sorvik {

void TableClient::OnToolbarClick(int k) { toolbarFeature_->OnToolbarClick(k); }
void TableClient::TablePressed() { toolbarFeature_->TablePressed(); }
void TableClient::OnTableKey(int key) { toolbarFeature_->OnTableKey(key); }
void TableClient::OnToolbarHover(int k) { hover_->OnToolbarHover(k); }
void TableClient::TableMouseMove(bool fromBottomBar) { hover_->TableMouseMove(fromBottomBar); }
void TableClient::OnActionHover(int k) { hover_->OnActionHover(k); }
void TableClient::ResetActionHover() { hover_->ResetActionHover(); }
void TableClient::OnPhraseHover(int which) { hover_->OnPhraseHover(which); }
void TableClient::OnPhraseStripHover() { hover_->OnPhraseStripHover(); }
void TableClient::OnChromeButton(bool close, int event) { chrome_->OnChromeButton(close, event); }
void TableClient::OnWindowActivated() { chrome_->OnWindowActivated(); }
void TableClient::OnWindowMinimized() { chrome_->OnWindowMinimized(); }
void TableClient::OnWindowRestored() { chrome_->OnWindowRestored(); }

// ---- The windows and panels of their own, as the table and the tests reach them ----

SettingsWindow& TableClient::VosSet() { return settings_->VosSet(); }
void TableClient::ToggleSettings() { settings_->ToggleSettings(); }
void TableClient::OnSettingsOption(int k) { settings_->OnSettingsOption(k); }
void TableClient::SettingsAccept() { settings_->SettingsAccept(); }
void TableClient::SettingsCancel() { settings_->SettingsCancel(); }
InformationWindow& TableClient::Information() { return playerCard_->Information(); }
void TableClient::ShowPlayerInfo(int p, bool fromVideo) { playerCard_->ShowPlayerInfo(p, fromVideo); }
void TableClient::OnWebComplete() { news_->OnWebComplete(); }
void TableClient::OnWebError() { news_->OnWebError(); }
void TableClient::LaunchMusicPlayer() { music_->LaunchMusicPlayer(); }

}  // namespace sorvik
