// The main frame.
#include "app/main_frame.h"

namespace yarnloom {

bool CMainFrame::PreCreateWindow(dv::CreateStruct& cs) {
  return dv::FrameWindow::PreCreateWindow(cs);
}

}  // namespace yarnloom
