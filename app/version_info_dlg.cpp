// The version box.
#include "app/version_info_dlg.h"

#include "app/resources.h"

namespace yarnloom {

CVersionInfoDlg::CVersionInfoDlg(QWidget* parent) : dv::ModalDialog(VersionInfoDialog(), parent) {}

// The box shows fixed texts and exchanges no data.
void CVersionInfoDlg::DoDataExchange(bool saving) {
  dv::ModalDialog::DoDataExchange(saving);
}

}  // namespace yarnloom
