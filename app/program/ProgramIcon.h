#pragma once
// The program's icon: the pictures drawn from resources/icons/korvalin.svg, for the
// application, its windows and the notification area, and the copies the desktop's
// icon theme finds by name.
#include <filesystem>
#include <string_view>

#include <QIcon>

// The name desktop entries give in Icon=.
inline constexpr std::string_view ProgramIconName = "korvalin";

// Every size of the icon in one QIcon.
QIcon ProgramIcon();
// Puts the icon on the application, so that every window shows it.
void InstallProgramIcon();

// Writes the pictures into the user's hicolor theme below `dataHome`
// (icons/hicolor/NxN/apps/korvalin.png and scalable/apps/korvalin.svg), each replaced
// whole. False at the first failure.
bool InstallProgramIconFiles(const std::filesystem::path& dataHome);
