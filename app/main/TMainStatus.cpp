// The main window's settings passes: its choices in "Main", its place, state and column
// proportions in "Main\Status".
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

#include "app/main/TMain.h"
#include "app/main/WindowPlacement.h"
#include "app/settings/MainSettings.h"
#include "app/settings/WindowStatus.h"

// Carries the window's choices and its placement between the widgets and the stored settings, with
// a load and a save for each group. A load that finds nothing returns early and leaves the window
// as it is. The Normal fields link the two placement passes: they hold the last unmaximised,
// unminimised rectangle, so a save made in another state still records where the window belongs.
void TMain::LoadMainSettings() {
  MainSettings settings;
  if (!::LoadMainSettings(settings)) return;
  LanguageIndex = settings.LanguageIndex;
  LanguageName = settings.LanguageName;
  SavedFontSize = settings.SavedFontSize;
  SavedFontName = settings.SavedFontName;
  CHK_FileMask->setChecked(settings.FileMask);
  // A stored index can outlive the mask list: with 5 masks, a stored 5 becomes -1, no selection,
  // which CurrentSplitChoices reads as no mask text.
  CMB_Mask->setCurrentIndex(
      settings.FileMaskIndex >= 0 && settings.FileMaskIndex < CMB_Mask->count() ? settings.FileMaskIndex : -1);
  CHK_Underscore->setChecked(settings.ReplaceUnderscore);
  CMB_CaseFile->setCurrentIndex(settings.CaseFile);
  CMB_CaseTags->setCurrentIndex(settings.CaseTags);
  CHK_AddGaps->setChecked(settings.AddGaps);
  CHK_InvertGaps->setChecked(settings.InvertGaps);
  // An empty folder does not overwrite the OutputFolder already set.
  if (!settings.LastDir.empty()) OutputFolder = settings.LastDir;
}

void TMain::SaveMainSettings() {
  MainSettings settings;
  settings.LanguageIndex = LanguageIndex;
  settings.LanguageName = LanguageName;
  settings.SavedFontSize = SavedFontSize;
  settings.SavedFontName = SavedFontName;
  settings.FileMask = CHK_FileMask->isChecked();
  settings.FileMaskIndex = CMB_Mask->currentIndex();
  settings.ReplaceUnderscore = CHK_Underscore->isChecked();
  settings.CaseFile = CMB_CaseFile->currentIndex();
  settings.CaseTags = CMB_CaseTags->currentIndex();
  settings.AddGaps = CHK_AddGaps->isChecked();
  settings.InvertGaps = CHK_InvertGaps->isChecked();
  settings.LastDir = OutputFolder;
  ::SaveMainSettings(settings);
}

namespace {

// The available area leaves out space reserved by the system, such as a taskbar, so a restored
// window is not fitted beneath it.
QList<QRect> AvailableScreenAreas() {
  QList<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) areas.append(screen->availableGeometry());
  return areas;
}

}  // namespace

void TMain::LoadWindowStatus() {
  WindowStatus status;
  if (!::LoadWindowStatus(status)) return;
  // Tests whether a value is present, not whether it is nonzero: a stored Left of 0 counts as
  // placed.
  const bool placed = status.Left || status.Top || status.Width || status.Height;
  if (placed) {
    // Missing values come from the current window, so a lone stored width of 900 changes the width
    // and keeps the rest as the starting point.
    const QRect stored(status.Left.value_or(x()), status.Top.value_or(y()), status.Width.value_or(width()),
                       status.Height.value_or(height()));
    const QRect place = PlaceOnScreens(stored, AvailableScreenAreas(), minimumSize());
    move(place.topLeft());
    resize(place.size());
    // Recorded before any maximising below, so closing while maximised saves this rectangle and
    // not the full-screen one.
    NormalLeft = place.left();
    NormalTop = place.top();
    NormalWidth = place.width();
    NormalHeight = place.height();
  } else {
    CenterOnMonitor();
  }
  // A stored minimised state opens as normal: the program would start out of sight.
  if (OpensMaximised(status.WindowState)) setWindowState(windowState() | Qt::WindowMaximized);
  // Without stored columns the present proportions stay.
  if (status.Columns) {
    ColumnSlack = status.Columns->Slack;
    ColumnShares = status.Columns->Shares;
  }
}

void TMain::SaveWindowStatus() {
  // A window that is neither maximised nor minimised is where it stands now, also when
  // it was placed while hidden (then no move or resize was reported).
  if (!isMaximized() && !isMinimized()) {
    NormalLeft = x();
    NormalTop = y();
    NormalWidth = width();
    NormalHeight = height();
  }
  WindowStatus status;
  status.Left = NormalLeft;
  status.Top = NormalTop;
  status.Width = NormalWidth;
  status.Height = NormalHeight;
  // The state is saved beside the normal rectangle, so a maximised window can reopen maximised and
  // still have a size to return to.
  status.WindowState = isMaximized()   ? WindowStatus::Maximised
                       : isMinimized() ? WindowStatus::Minimised
                                       : WindowStatus::Normal;
  status.Columns = WindowStatus::ColumnProportions{ColumnSlack, ColumnShares};
  ::SaveWindowStatus(status);
}

void TMain::CenterOnMonitor() {
  const QScreen* monitor = screen();
  // A window may have no screen of its own yet; with no primary screen either, it stays where it
  // is.
  if (monitor == nullptr) monitor = QGuiApplication::primaryScreen();
  if (monitor == nullptr) return;
  // The frame size includes title bar and borders, matching move(), which positions the frame's
  // corner.
  move(CenteredOn(monitor->geometry(), frameGeometry().size()));
}
