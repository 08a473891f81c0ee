/*
 * Implements the user string store over QSettings. Each call opens a default QSettings, so the
 * file's place follows the application's organisation and application names, and the path becomes
 * the key unchanged.
 */
#include "ui/SettingsUserStore.h"

#include <QSettings>

namespace tavlon::ui {

namespace {

QString Key(std::string_view path) {
  // Converts by explicit length, so the view need not end in a null character.
  return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

}  // namespace

std::optional<std::string> SettingsUserStore::ReadString(std::string_view path) {
  QSettings settings;
  const QVariant v = settings.value(Key(path));
  // An absent key gives nullopt, which stays distinct from a stored empty string.
  if (!v.isValid()) return std::nullopt;
  return v.toString().toStdString();
}

void SettingsUserStore::WriteString(std::string_view path, std::string_view value) {
  QSettings settings;
  settings.setValue(Key(path), Key(value));
}

void SettingsUserStore::Remove(std::string_view path) {
  QSettings settings;
  settings.remove(Key(path));
}

}  // namespace tavlon::ui
