/*
 * Supplies the icon from pictures in the program's Qt resources, as a QIcon for the running
 * application and as files for a hicolor icon theme. Both uses go through kSizes and PicturePath,
 * so a size added to the list needs a resource picture of the matching name.
 */
#include "app/program/ProgramIcon.h"

#include <array>

#include <QApplication>
#include <QFile>

#include "platform/FilePaths.h"
#include "platform/Folders.h"
#include "platform/WholeFile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<int, 8> kSizes = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr char kDrawing[] = ":/icons/korvalin.svg";

QString PicturePath(int size) { return QStringLiteral(":/icons/korvalin-%1.png").arg(size); }

// Empty both when the resource cannot be opened and when it holds nothing; WriteResource takes
// either as a failure.
QByteArray ResourceBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteResource(const QString& resource, const fs::path& target) {
  const QByteArray bytes = ResourceBytes(resource);
  if (bytes.isEmpty()) return false;
  if (!CreateFolderTree(FromFsPath(target.parent_path()))) return false;
  return WriteFileAtomically(target, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : kSizes) icon.addFile(PicturePath(size), QSize(size, size));
  return icon;
}

void InstallProgramIcon() { QApplication::setWindowIcon(ProgramIcon()); }

bool InstallProgramIconFiles(const fs::path& dataHome) {
  const fs::path theme = dataHome / "icons" / "hicolor";
  const std::string file = std::string(ProgramIconName) + ".png";
  for (int size : kSizes) {
    // Size 16 gives the folder "16x16". Files written before a failure stay in place.
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    if (!WriteResource(PicturePath(size), theme / folder / "apps" / file)) return false;
  }
  return WriteResource(QString::fromLatin1(kDrawing), theme / "scalable" / "apps" / (std::string(ProgramIconName) + ".svg"));
}
