// The document: a new story on New; the view's bytes to and from a file on Open and Save.
#pragma once

#include "app/dv_document.h"

namespace yarnloom {

class CMyYarnloomDoc : public dv::Document {
 public:
  bool OnNewDocument() override;
  void Serialize(dv::Archive& archive) override;
};

}  // namespace yarnloom
