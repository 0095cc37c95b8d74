// The version box: the product's name, its version (kDisplayVersion) and rights notice.
#pragma once

#include "app/dv_dialogs.h"

namespace yarnloom {

class CVersionInfoDlg : public dv::ModalDialog {
 public:
  explicit CVersionInfoDlg(QWidget* parent = nullptr);

 protected:
  void DoDataExchange(bool saving) override;
};

}  // namespace yarnloom
