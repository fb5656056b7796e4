#pragma once
// The settings store: one group of the program's settings, opened for one read or one
// write pass. Values keep their type: an integer or boolean is a "dword", a double the
// eight bytes of its IEEE 754 form in little-endian order ("binary"), a string an "sz";
// a value of another type than the one asked for reads as the default. Every read names
// its default, and every write reports whether it was written. The store is a QSettings
// file, Korvalin.conf in ~/.config/Korvalin/ unless SetSettingsFolder chose another.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QSettings>
#include <QString>

class TMyRegistry {
public:
  TMyRegistry(std::unique_ptr<QSettings> store, QString group);
  ~TMyRegistry();
  TMyRegistry(const TMyRegistry&) = delete;
  TMyRegistry& operator=(const TMyRegistry&) = delete;

  // "Main/Status" for the group "Main\Status"; empty for the root.
  const QString& Group() const { return group_; }

  bool ReadBoolDef(std::u16string_view name, bool def) const;  // any non-zero dword is true
  int ReadIntegerDef(std::u16string_view name, int def) const;
  double ReadFloatDef(std::u16string_view name, double def) const;
  std::u16string ReadStringDef(std::u16string_view name, std::u16string_view def) const;

  // The stored value when it exists with the type asked for.
  std::optional<int> ReadInteger(std::u16string_view name) const;
  std::optional<double> ReadFloat(std::u16string_view name) const;
  std::optional<std::u16string> ReadString(std::u16string_view name) const;

  bool TryWriteBool(std::u16string_view name, bool value);
  bool TryWriteInteger(std::u16string_view name, int value);
  bool TryWriteFloat(std::u16string_view name, double value);
  bool TryWriteString(std::u16string_view name, std::u16string_view value);

private:
  std::optional<QString> ReadTyped(std::u16string_view name, QStringView type) const;
  bool WriteTyped(std::u16string_view name, QStringView type, const QString& value);
  QString KeyOf(std::u16string_view name) const;

  std::unique_ptr<QSettings> store_;
  QString group_;
};

// Opens a group ("Main", "Main\Status", ...; null or empty for the root itself). One
// leading backslash is dropped and a trailing one is not doubled. Null when the
// settings cannot be read; the caller then skips its whole pass.
std::unique_ptr<TMyRegistry> OpenSettingsKey(std::u16string_view group = {});

// One read or write pass of a settings struct (with Read and Write) over a group;
// false, touching nothing, when the group cannot be opened.
template <class Settings>
bool ReadSettingsPass(std::u16string_view group, Settings& settings) {
  const std::unique_ptr<TMyRegistry> store = OpenSettingsKey(group);
  if (!store) return false;
  settings.Read(*store);
  return true;
}

template <class Settings>
bool WriteSettingsPass(std::u16string_view group, const Settings& settings) {
  const std::unique_ptr<TMyRegistry> store = OpenSettingsKey(group);
  if (!store) return false;
  settings.Write(*store);
  return true;
}

// The folder of the settings file; tests point it at a temporary folder. Empty
// restores ~/.config/Korvalin.
void SetSettingsFolder(const std::u16string& folder);
QString SettingsFilePath();
