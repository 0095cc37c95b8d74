// The edit view: word wrap at the window's width, and "更新" for a new story.
#pragma once

#include "app/dv_edit_view.h"

namespace yarnloom {

class CMyYarnloomView : public dv::EditView {
 public:
  // Loads the visit counts and seeds the random source: the one view of the process is made
  // before the first story runs.
  CMyYarnloomView();

  bool PreCreateWindow(dv::CreateStruct& cs) override;
  void OnDraw(QPainter& painter) override;
  bool OnCmdMsg(uint32_t id) override;

  void OnStoryUpdate();
};

}  // namespace yarnloom
