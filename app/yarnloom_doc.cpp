// The document.
#include "app/yarnloom_doc.h"

#include <cassert>
#include <string_view>

#include "app/dv_edit_view.h"
#include "app/yarnloom_app.h"
#include "base/story_text.h"
#include "engine/story.h"

namespace yarnloom {

// Fills the first view with a fresh story on New, and on Open and Save lets that view exchange its
// bytes with the archive directly.
bool CMyYarnloomDoc::OnNewDocument() {
  if (!dv::Document::OnNewDocument()) {
    return false;
  }
  // Must come before RunStory, which receives this buffer as its argument.
  StartText[0] = '\0';
  RunStory(StartText);
  assert(GetFirstView() != nullptr && "the template attaches the view before New");
  GetFirstView()->SetWindowText(StoryView());
  return true;
}

void CMyYarnloomDoc::Serialize(dv::Archive& archive) {
  assert(GetFirstView() != nullptr && "the template attaches the view before Open and Save");
  GetFirstView()->SerializeRaw(archive);
  StartText[0] = '\0';
}

}  // namespace yarnloom
