/*
 * Shows a long list using rows only for the cells that meet the viewport. ReloadData asks the data
 * source for every cell size and turns the sizes into offsets from the content's top. Refresh
 * compares the scroll position with those offsets, pools the rows that left the view and fetches
 * rows for the cells that came in. Sizes and offsets stay as loaded, so a change in the cells'
 * number or size needs another ReloadData.
 */
#include "platform/ui/recycling_list_view.h"

#include <algorithm>

#include "platform/engine/scene.h"

namespace ui {

using engine::Transform;

void RecyclingListView::Start() {
  if (!loaded_) ReloadData();
}

float RecyclingListView::ViewHeight() const { return ViewTransform().CanvasRect().h; }

void RecyclingListView::ShapeContent() {
  if (!content) return;
  Transform& c = *content;
  c.isRect = true;
  c.anchorMin = {0, 1};
  c.anchorMax = {1, 1};
  c.pivot = {0.5f, 1};
  c.sizeDelta = {0, contentHeight_};
}

float RecyclingListView::ScrollPosition() const {
  if (!content) return 0;
  const Transform::Rect view = ViewTransform().CanvasRect();
  const Transform::Rect c = content->CanvasRect();
  // Canvas y runs up, so this is how far the content's top lies above the viewport's: tops at 700
  // and 600 mean 100 scrolled.
  return (c.y + c.h) - (view.y + view.h);
}

void RecyclingListView::SetScrollPosition(float fromTop) {
  if (!content) return;
  StopMovement();
  const float room = std::max(0.0f, contentHeight_ - ViewHeight());
  const float want = std::clamp(fromTop, 0.0f, room);
  // Moves by the difference, since raising the content scrolls down: going from 100 to 250 adds
  // 150 to y.
  SetContentPosition({content->anchoredPosition.x, content->anchoredPosition.y + want - ScrollPosition()});
  if (loaded_) Refresh();
}

void RecyclingListView::JumpToDataIndex(int index) {
  if (offsets_.empty()) return;
  index = std::clamp(index, 0, static_cast<int>(offsets_.size()) - 1);
  SetScrollPosition(offsets_[index]);
}

void RecyclingListView::ReloadData() {
  for (auto& row : active_)
    if (row) Recycle(row.get());
  active_.clear();
  sizes_.clear();
  offsets_.clear();
  // 0 and -1 stand for the empty range, so Refresh builds rows again as soon as the new data shows
  // any.
  first_ = 0;
  last_ = -1;
  loaded_ = true;
  ListDataSource* source = dataSource.get();
  const int n = source ? std::max(0, source->GetNumberOfCells(*this)) : 0;
  sizes_.reserve(n);
  offsets_.reserve(n);
  float y = paddingTop;
  for (int i = 0; i < n; ++i) {
    const float h = std::max(0.0f, source->GetCellViewSize(*this, i));
    if (i > 0) y += spacing;
    // With paddingTop 10, spacing 5 and cells of 40, the first two offsets are 10 and 55.
    offsets_.push_back(y);
    sizes_.push_back(h);
    y += h;
  }
  contentHeight_ = y + paddingBottom;
  ShapeContent();
  if (content) {
    StopMovement();
    content->anchoredPosition = {0, 0};
    onValueChanged.Invoke(normalizedPosition());
  }
  Refresh();
}

ListCellView* RecyclingListView::GetCellView(ListCellView* rowTemplate) {
  if (!rowTemplate || !content) return nullptr;
  // Rows made from different templates share one pool; the template's address tells them apart.
  const engine::GameObject* key = rowTemplate->gameObject();
  for (size_t i = 0; i < pool_.size(); ++i) {
    ListCellView* row = pool_[i].get();
    if (!row || row->template_ != key) continue;
    pool_.erase(pool_.begin() + static_cast<std::ptrdiff_t>(i));
    row->gameObject()->SetActive(true);
    return row;
  }
  engine::GameObject* made = scene().Instantiate(rowTemplate->gameObject(), content->gameObject());
  auto* row = made ? made->GetComponent<ListCellView>() : nullptr;
  if (!row) return nullptr;
  row->template_ = key;
  made->SetActive(true);
  ++made_;
  return row;
}

// Leaves active_ alone, because Refresh calls this while walking it; both callers clear that list
// themselves.
void RecyclingListView::Recycle(ListCellView* row) {
  row->dataIndex_ = -1;
  row->gameObject()->SetActive(false);
  pool_.push_back(row);
}

void RecyclingListView::RefreshActiveCellViews() {
  for (auto& row : active_)
    if (row) row->RefreshCell();
}

void RecyclingListView::Refresh() {
  ListDataSource* source = dataSource.get();
  const int n = static_cast<int>(sizes_.size());
  int first = 0, last = -1;
  if (n > 0 && source && content) {
    const float top = ScrollPosition(), bottom = top + ViewHeight();
    // First cell whose bottom is below the viewport's top; last whose top is
    // above its bottom. Offsets grow with the index.
    first = 0;
    int lo = 0, hi = n;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      // A cell that only touches an edge is left out: with offsets 10, 55 and 100, cells of 40 and
      // a view from 50 to 100, first and last are both 1.
      if (offsets_[mid] + sizes_[mid] <= top) lo = mid + 1;
      else hi = mid;
    }
    first = lo;
    last = static_cast<int>(std::lower_bound(offsets_.begin(), offsets_.end(), bottom) - offsets_.begin()) - 1;
    // No cell meets the view, for instance when it lies within the gap between two cells.
    if (first > last) {
      first = 0;
      last = -1;
    }
  }
  // An unchanged range needs no work, unless a held row reference has gone null; then the rows are
  // gathered again.
  if (first == first_ && last == last_ && std::all_of(active_.begin(), active_.end(), [](auto& r) { return r; }))
    return;

  // Rows leaving the view go back first, so the rows coming in can reuse them.
  scratch_.clear();
  for (auto& row : active_) {
    if (!row) continue;
    if (row->dataIndex_ < first || row->dataIndex_ > last)
      Recycle(row.get());
    else
      scratch_.push_back(row);
  }
  active_.clear();
  for (int i = first; i <= last; ++i) {
    ListCellView* row = nullptr;
    for (auto& kept : scratch_)
      if (kept && kept->dataIndex_ == i) row = kept.get();
    if (!row) {
      // source is not null here: without one the range stays empty and the loop does not run.
      row = source->GetCellView(*this, i);
      if (!row) continue;
      row->dataIndex_ = i;
      Transform& t = row->transform();
      t.anchorMin = {0, 1};
      t.anchorMax = {1, 1};
      t.pivot = {0.5f, 1};
      // The anchors span the content's width, so paddingSides 10 in a content 400 wide gives a row
      // of 380. Rows that were kept already have their place.
      t.sizeDelta = {-2 * paddingSides, sizes_[i]};
      t.anchoredPosition = {0, -offsets_[i]};
    }
    active_.push_back(row);
  }
  first_ = first;
  last_ = last;
}

void RecyclingListView::LateUpdate() {
  // The base step goes first, so Refresh works from the scroll position it leaves.
  ScrollRect::LateUpdate();
  if (loaded_) Refresh();
}

}  // namespace ui
