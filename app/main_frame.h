// The main frame: the platform's frame with its defaults, no tool bar and no status bar.
#pragma once

#include "app/dv_frame.h"

namespace yarnloom {

class CMainFrame : public dv::FrameWindow {
 public:
  bool PreCreateWindow(dv::CreateStruct& cs) override;
};

}  // namespace yarnloom
