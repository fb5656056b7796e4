/*
 * Keeps typed settings in an INI file by storing each value as text behind its type, such as
 * "dword:5" or "sz:text". The public reads and writes convert the value and go through ReadTyped
 * and WriteTyped, which build the key with KeyOf and handle the type. A missing value, another
 * type or malformed text reads as nothing, which the Def forms replace with the caller's default.
 * OpenSettingsKey makes one object for a pass, and its destructor syncs the file.
 */
#include "app/settings/TMyRegistry.h"

#include <QDir>
#include <QStandardPaths>
#include <QVariant>

#include <bit>
#include <cstdint>
#include <cstring>

#include "app/program/QtText.h"
#include "platform/Numbers.h"

namespace {

constexpr QStringView DwordType = u"dword";
constexpr QStringView BinaryType = u"binary";
constexpr QStringView StringType = u"sz";

QString& SettingsFolderOverride() {
  static QString folder;
  return folder;
}

QString SettingsFolder() {
  if (!SettingsFolderOverride().isEmpty()) return SettingsFolderOverride();
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Korvalin");
}

QByteArray DoubleBytes(double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  QByteArray bytes(8, '\0');
  // Shifting fixes the byte order whatever the machine's own: 1.0 is 0x3FF0000000000000 and is
  // stored as "000000000000f03f".
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return bytes;
}

std::optional<double> DoubleOfBytes(const QByteArray& bytes) {
  if (bytes.size() != 8) return std::nullopt;
  uint64_t bits = 0;
  // The step through uint8_t matters where char is signed: 0xF0 would otherwise extend its sign
  // and set all the higher bits.
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
  return std::bit_cast<double>(bits);
}

// The group as a QSettings path: one leading separator dropped, "\" read as "/".
QString GroupPath(std::u16string_view group) {
  // "\Main\Status\" ends up as "Main/Status".
  QString path = ToQString(group);
  if (path.startsWith(u'\\')) path.remove(0, 1);
  // Done before the trailing trim, so that the trim has only "/" to look for.
  path.replace(u'\\', u'/');
  while (path.endsWith(u'/')) path.chop(1);
  return path;
}

}  // namespace

TMyRegistry::TMyRegistry(std::unique_ptr<QSettings> store, QString group)
    : store_(std::move(store)), group_(std::move(group)) {}

// Pending values reach the file here at the latest, so a pass must let its object go before
// another reader can count on them.
TMyRegistry::~TMyRegistry() { store_->sync(); }

QString TMyRegistry::KeyOf(std::u16string_view name) const {
  return group_.isEmpty() ? ToQString(name) : group_ + u'/' + ToQString(name);
}

std::optional<QString> TMyRegistry::ReadTyped(std::u16string_view name, QStringView type) const {
  const QVariant stored = store_->value(KeyOf(name));
  // A missing value is an invalid QVariant, and an INI value with unquoted commas comes back as a
  // list; both count as absent.
  if (stored.typeId() != QMetaType::QString) return std::nullopt;
  const QString text = stored.toString();
  // Only the first colon ends the type, so "sz:a:b" reads as "a:b".
  const qsizetype colon = text.indexOf(u':');
  if (colon < 0 || QStringView(text).left(colon) != type) return std::nullopt;
  return text.mid(colon + 1);
}

bool TMyRegistry::WriteTyped(std::u16string_view name, QStringView type, const QString& value) {
  if (!store_->isWritable()) return false;
  // Written to the file when the pass ends: one rewrite per pass, not one per value.
  store_->setValue(KeyOf(name), type.toString() + u':' + value);
  return store_->status() == QSettings::NoError;
}

std::optional<int> TMyRegistry::ReadInteger(std::u16string_view name) const {
  const std::optional<QString> text = ReadTyped(name, DwordType);
  if (!text) return std::nullopt;
  const std::optional<int64_t> value = ParseInt(FromQString(*text));
  // The check is made in 64 bits, so "dword:4294967295" reads as absent instead of wrapping to -1.
  if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
  return static_cast<int>(*value);
}

std::optional<double> TMyRegistry::ReadFloat(std::u16string_view name) const {
  const std::optional<QString> text = ReadTyped(name, BinaryType);
  if (!text || text->size() != 16) return std::nullopt;
  // fromHex skips characters that are not hex digits instead of failing, so the bytes are turned
  // back into hex and compared; upper-case digits still pass.
  const QByteArray bytes = QByteArray::fromHex(text->toLatin1());
  if (QString::fromLatin1(bytes.toHex()) != text->toLower()) return std::nullopt;  // not all hex digits
  return DoubleOfBytes(bytes);
}

std::optional<std::u16string> TMyRegistry::ReadString(std::u16string_view name) const {
  const std::optional<QString> text = ReadTyped(name, StringType);
  if (!text) return std::nullopt;
  return FromQString(*text);
}

bool TMyRegistry::ReadBoolDef(std::u16string_view name, bool def) const {
  const std::optional<int> value = ReadInteger(name);
  return value ? *value != 0 : def;
}

int TMyRegistry::ReadIntegerDef(std::u16string_view name, int def) const { return ReadInteger(name).value_or(def); }

double TMyRegistry::ReadFloatDef(std::u16string_view name, double def) const { return ReadFloat(name).value_or(def); }

std::u16string TMyRegistry::ReadStringDef(std::u16string_view name, std::u16string_view def) const {
  std::optional<std::u16string> value = ReadString(name);
  return value ? std::move(*value) : std::u16string(def);
}

// Stored as a dword, so ReadInteger sees the same value as 1 or 0.
bool TMyRegistry::TryWriteBool(std::u16string_view name, bool value) { return TryWriteInteger(name, value ? 1 : 0); }

bool TMyRegistry::TryWriteInteger(std::u16string_view name, int value) {
  return WriteTyped(name, DwordType, QString::number(value));
}

bool TMyRegistry::TryWriteFloat(std::u16string_view name, double value) {
  return WriteTyped(name, BinaryType, QString::fromLatin1(DoubleBytes(value).toHex()));
}

bool TMyRegistry::TryWriteString(std::u16string_view name, std::u16string_view value) {
  return WriteTyped(name, StringType, ToQString(value));
}

std::unique_ptr<TMyRegistry> OpenSettingsKey(std::u16string_view group) {
  auto store = std::make_unique<QSettings>(SettingsFilePath(), QSettings::IniFormat);
  // A file that does not exist yet is no error to QSettings, so a first start gets an empty store,
  // not null.
  if (store->status() != QSettings::NoError) return nullptr;
  return std::make_unique<TMyRegistry>(std::move(store), GroupPath(group));
}

// The path is worked out at each opening, so a change affects the next OpenSettingsKey and not a
// store already open.
void SetSettingsFolder(const std::u16string& folder) { SettingsFolderOverride() = ToQString(folder); }

QString SettingsFilePath() { return QDir(SettingsFolder()).filePath(QStringLiteral("Korvalin.conf")); }
