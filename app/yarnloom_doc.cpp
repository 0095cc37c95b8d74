// The document.
#include "app/yarnloom_doc.h"

#include <string_view>

#include "app/dv_edit_view.h"
#include "app/yarnloom_app.h"
#include "engine/story.h"

namespace yarnloom {

bool CMyYarnloomDoc::OnNewDocument() {
  if (!dv::Document::OnNewDocument()) {
    return false;
  }
  StartText[0] = '\0';
  RunStory(StartText);
  GetFirstView()->SetWindowText(std::string_view(StoryText, static_cast<size_t>(StoryLength)));
  return true;
}

void CMyYarnloomDoc::Serialize(dv::Archive& archive) {
  GetFirstView()->SerializeRaw(archive);
  StartText[0] = '\0';
}

}  // namespace yarnloom
