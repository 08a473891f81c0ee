// The models of two small dialogs over a record window's strips: "Sort/Hide" (the strips in a
// new order, each shown or hidden) and "Select Second Curve" (the strip whose first curve is
// the second curve of the two-curve measurements). The Qt dialogs bind them.
#pragma once

#include <string>
#include <vector>

namespace tavlon {

class TMDIChild;
class TZirGraph;

class TSorrendFrm {
 public:
  struct TItem {
    TZirGraph* Strip = nullptr;
    std::string Nev;       // the strip's first curve
    bool Checked = false;  // shown
    bool Enabled = true;   // it can be shown
    bool Selected = false;
  };

  // The strips in their order, the name column's selection selected. False without a window
  // or strips (the dialog closes at once).
  bool Open(const TMDIChild* window, bool hideNotChanged);
  const std::vector<TItem>& Items() const { return FItems; }
  void SetSelected(int ix, bool v);
  // A check box clicked: an item that can be shown takes the state.
  void SetChecked(int ix, bool v);
  // A block of selected items moves one place up / down (nothing when it is at the end).
  void Up();
  void Down();
  // Check / uncheck every selected item that can be shown.
  void Show();
  void Hide();
  bool UpEnabled() const;
  bool DownEnabled() const;
  bool ShowEnabled() const;
  bool HideEnabled() const;

  std::vector<TZirGraph*> Order() const;
  std::vector<bool> Visible() const;

 private:
  std::vector<TItem> FItems;
};

class TSelSecondFrm {
 public:
  // The visible strips whose first curve is analog, when there are at least two; the item of
  // the second strip chosen before, else the first item (the second when the first is the
  // selected strip).
  void Open(const TMDIChild* window);
  const std::vector<std::string>& Names() const { return FNames; }
  int Choice() const { return FChoice; }
  void Choose(int ix);
  // Neither the selected strip nor the second strip chosen already.
  bool OkEnabled() const;
  // The strip chosen (by the strip itself, not its name: names repeat); -1 when OK is off.
  int SelSecondGraphIx() const;

 private:
  std::vector<std::string> FNames;
  std::vector<int> FRows;
  int FChoice = -1;
  int FSelected = -1, FKiv2 = -1;
};

}  // namespace tavlon
