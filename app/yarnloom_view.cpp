// The edit view.
#include "app/yarnloom_view.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "app/resources.h"
#include "app/yarnloom_app.h"
#include "base/story_text.h"
#include "engine/story.h"
#include "session/visit_counts.h"

namespace yarnloom {
namespace {

constexpr std::array kMessageMap{
    dv::MessageEntry<CMyYarnloomView>{ID_STORY_UPDATE, &CMyYarnloomView::OnStoryUpdate},
};

// No horizontal scroll bar and no sideways scrolling: lines wrap at the window's width. The
// product writes the mask as this number; the assertion shows the bits it clears — intended;
// pinned by tests/app/window_commands_test.cpp longLinesWrapWithNoHorizontalScrollBar.
constexpr uint32_t kNoHorizontalScrolling = 0xFFEFFF7F;
static_assert(kNoHorizontalScrolling == ~(dv::kStyleHScroll | dv::kStyleAutoHScroll));

}  // namespace

CMyYarnloomView::CMyYarnloomView() {
  LoadVisitCounts();
  if (!VisitCountsMessage().empty()) {
    std::fprintf(stderr, "yarnloom: %s\n", VisitCountsMessage().c_str());
  }
}

bool CMyYarnloomView::PreCreateWindow(dv::CreateStruct& cs) {
  const bool result = dv::EditView::PreCreateWindow(cs);
  cs.style &= kNoHorizontalScrolling;
  return result;
}

void CMyYarnloomView::OnDraw(QPainter& /*painter*/) {}

bool CMyYarnloomView::OnCmdMsg(uint32_t id) {
  return dv::DispatchCommand<CMyYarnloomView>(*this, kMessageMap, id) || dv::EditView::OnCmdMsg(id);
}

// Replaces whatever the window holds without asking; title, path and modified mark stay.
void CMyYarnloomView::OnStoryUpdate() {
  RunStory(StartText);
  SetWindowText(StoryView());
}

}  // namespace yarnloom
