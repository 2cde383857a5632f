#pragma once
// A vertical list that keeps only the rows in view. It asks its data source
// how many cells there are, how tall each is and, for an index coming into
// view, for the row to show it; the data source takes a row from the list
// (GetCellView: a recycled row made from the same template, or a new one)
// and fills it. Rows that leave the view go back to the list, hidden, so a
// list of 500 costs a frame what a list of 10 does.
//
// The content is rewritten to hang from the viewport's top across its whole
// width, as tall as the cells; rows hang from the content's top at their
// offsets, as wide as the content less the side padding.
#include <vector>

#include "platform/ui/scroll_view.h"

namespace ui {

class RecyclingListView;

// The row base: one virtual refresh, which the list calls for rows in view
// (RefreshActiveCellViews) when their data changed in place.
class ListCellView : public engine::Component {
 public:
  const char* TypeName() const override { return "ListCellView"; }
  void Awake() override { transform().isRect = true; }
  virtual void RefreshCell() {}
  // The cell this row shows (-1 while recycled).
  int dataIndex() const { return dataIndex_; }

 private:
  friend class RecyclingListView;
  int dataIndex_ = -1;
  // Only compared, never followed: which template the row was made from.
  const engine::GameObject* template_ = nullptr;
};

class ListDataSource : public engine::Component {
 public:
  virtual int GetNumberOfCells(RecyclingListView& list) = 0;
  virtual float GetCellViewSize(RecyclingListView& list, int dataIndex) = 0;
  // A row for dataIndex, from list.GetCellView(template), filled.
  virtual ListCellView* GetCellView(RecyclingListView& list, int dataIndex) = 0;
};

class RecyclingListView final : public ScrollRect {
 public:
  RecyclingListView() { horizontal = false; }
  const char* TypeName() const override { return "RecyclingListView"; }
  void Reflect(Reflector& r) override {
    ScrollRect::Reflect(r);
    r.Field("dataSource", dataSource);
    r.Field("spacing", spacing);
    r.Field("paddingTop", paddingTop);
    r.Field("paddingBottom", paddingBottom);
    r.Field("paddingSides", paddingSides);
  }
  void Start() override;
  void LateUpdate() override;

  // Sets the source (data sources register themselves when they start).
  void SetDataSource(ListDataSource* source) { dataSource = source; }
  // Asks the source again for everything and starts at the top.
  void ReloadData();
  // A row made from rowTemplate (a prefab or a hidden object carrying a
  // ListCellView): a recycled one when there is one, else a new one.
  // Null when the template has no ListCellView.
  ListCellView* GetCellView(ListCellView* rowTemplate);
  // RefreshCell on every row in view.
  void RefreshActiveCellViews();

  int NumberOfCells() const { return static_cast<int>(sizes_.size()); }
  // Distance scrolled from the top, in the content's units.
  float ScrollPosition() const;
  void SetScrollPosition(float fromTop);
  // Scrolls so the cell's top is at the viewport's top (as far as it can).
  void JumpToDataIndex(int index);
  // The rows showing cells, in cell order.
  const std::vector<engine::Ref<ListCellView>>& ActiveCellViews() const { return active_; }
  // Rows made so far, in view or recycled.
  size_t RowsMade() const { return made_; }

  engine::Ref<ListDataSource> dataSource;
  float spacing = 0;
  float paddingTop = 0, paddingBottom = 0, paddingSides = 0;

 private:
  void ShapeContent();
  void Recycle(ListCellView* row);
  // Shows exactly the cells in view.
  void Refresh();
  float ViewHeight() const;

  std::vector<float> sizes_, offsets_;  // per cell; offsets from the content's top
  float contentHeight_ = 0;
  std::vector<engine::Ref<ListCellView>> active_, pool_, scratch_;
  size_t made_ = 0;
  int first_ = 0, last_ = -1;  // cells in view
  bool loaded_ = false;
};

}  // namespace ui
