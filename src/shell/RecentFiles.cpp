/*
 * Mirrors the recent list between memory and the store as a count plus numbered items. Load
 * rebuilds the list, Add changes and saves it, and both call FOnChanged afterwards.
 */
#include "shell/RecentFiles.h"

#include <algorithm>

#include "support/TextHelpers.h"

namespace tavlon {

namespace {

constexpr const char* kCount = "Recent/Count";

std::string ItemPath(size_t i) {
  return "Recent/Item" + std::to_string(i);
}

}  // namespace

void TRecentFiles::Load() {
  FItems.clear();
  int32_t count = 0;
  if (const auto text = FStore.ReadString(kCount)) TryStrToInt(*text, count);
  // A negative count reads nothing. Empty entries and repeats are skipped, keeping the first of
  // each, until ten names are held.
  for (size_t i = 0; i < static_cast<size_t>(std::max(count, 0)) && FItems.size() < kMaxCount;
       ++i) {
    const auto name = FStore.ReadString(ItemPath(i));
    if (!name || name->empty()) continue;
    if (std::find(FItems.begin(), FItems.end(), *name) == FItems.end()) FItems.push_back(*name);
  }
  FLoaded = true;
  if (FOnChanged) FOnChanged();
}

void TRecentFiles::Add(const std::string& name) {
  if (name.empty()) return;
  if (!FLoaded) Load();
  // The file system tells letter case apart, so names are compared as written.
  FItems.erase(std::remove(FItems.begin(), FItems.end(), name), FItems.end());
  FItems.insert(FItems.begin(), name);
  if (FItems.size() > kMaxCount) FItems.resize(kMaxCount);
  Save();
  if (FOnChanged) FOnChanged();
}

void TRecentFiles::Save() {
  // The whole group is removed first, so items beyond a shorter new count do not remain.
  FStore.Remove("Recent");
  FStore.WriteString(kCount, std::to_string(FItems.size()));
  for (size_t i = 0; i < FItems.size(); ++i) FStore.WriteString(ItemPath(i), FItems[i]);
}

}  // namespace tavlon
