#include "app/wizard/params_page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "app/core/param_fields.h"

namespace {

// The page and the installation's list of fields must agree: an edit without a field would
// take any length and record nothing, a mandatory field without its star would not say so.
TEST(ParamsPage, EveryEditIsAFieldAndEveryStarAMandatoryOne) {
  std::set<std::string> edits;
  for (const app::TControlDef& control : app::ParamsPageControls()) {
    if (control.kind == app::TControlKind::Edit) {
      SCOPED_TRACE(control.name);
      const std::string name = control.name;
      ASSERT_EQ(name.rfind("Edit_", 0), 0u);
      const app::TParamField* const field = app::FindParamField(name.substr(5));
      ASSERT_NE(field, nullptr);
      EXPECT_GT(field->max_length, 0);
      edits.insert(name);
    }
  }
  EXPECT_EQ(edits.size(), 14u);

  std::set<std::string> starred;
  for (const app::TParamsCaption& caption : app::ParamsPageCaptions()) {
    if (caption.star_left > 0) {
      starred.insert(caption.control);
    }
  }
  std::set<std::string> mandatory;
  for (const app::TParamField& field : app::kParamFields) {
    // The path is mandatory too, but its picker carries no star.
    if (field.mandatory && std::string(field.key) != "Path") {
      mandatory.insert(std::string("Edit_") + field.key);
    }
  }
  EXPECT_EQ(starred, mandatory);
}

TEST(ParamsPage, EveryInputHasItsLabel) {
  for (const app::TControlDef& control : app::ParamsPageControls()) {
    if (control.kind == app::TControlKind::Edit || control.kind == app::TControlKind::NumericEdit ||
        control.kind == app::TControlKind::FolderPicker) {
      SCOPED_TRACE(control.name);
      int labels = 0;
      for (const app::TParamsCaption& caption : app::ParamsPageCaptions()) {
        if (std::string(caption.control) == control.name) {
          ++labels;
          // A label stands left of its control, on the same line.
          EXPECT_LT(caption.left, control.rect.left);
          EXPECT_LE(std::abs(caption.top - control.rect.top), 4);
        }
      }
      EXPECT_EQ(labels, 1);
    }
  }
}

}  // namespace
