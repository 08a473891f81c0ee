// The recent-files list of the main window: at most ten file names, the most recent first,
// without duplicates, kept in the per-user store under "Recent".
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "shell/UserStore.h"

namespace tavlon {

class TRecentFiles {
 public:
  static constexpr size_t kMaxCount = 10;

  // The store belongs to the caller and outlives the list.
  explicit TRecentFiles(TUserStore& store) : FStore(store) {}

  // Reads the list from the store (the main window does it after its first show).
  void Load();
  // AddToRecentFiles: the name goes to the top (an equal entry further down goes), the list
  // keeps its first ten, and the whole list is saved. A list not read yet is read first, so
  // that an early add does not overwrite what the store holds.
  void Add(const std::string& name);

  const std::vector<std::string>& Items() const { return FItems; }
  bool Empty() const { return FItems.empty(); }
  bool Loaded() const { return FLoaded; }

  // Called after every change of the items (the menu rebuilds its entries).
  void SetOnChanged(std::function<void()> fn) { FOnChanged = std::move(fn); }

 private:
  void Save();

  TUserStore& FStore;
  std::vector<std::string> FItems;
  bool FLoaded = false;
  std::function<void()> FOnChanged;
};

}  // namespace tavlon
