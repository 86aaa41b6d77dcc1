/*
 * Creates each settings dialog on the heap and shows it without waiting for it to close.
 */
#include "settings/qt/opt_forms.h"

#include "settings/qt/opt_form1.h"
#include "settings/qt/opt_form2.h"
#include "settings/qt/opt_form3.h"

namespace vorlux::gui {

namespace {
// Form needs a constructor taking the host, and ShowModeless. Callers must not delete the result.
template <class Form>
Form* ShowNew(TSettingsHost& host) {
  auto* form = new Form(host);  // destroys itself when it closes
  form->ShowModeless();
  return form;
}
}  // namespace

TOptForm1* ShowRegisterDialog(TSettingsHost& host) { return ShowNew<TOptForm1>(host); }
TOptForm2* ShowMemoryDialog(TSettingsHost& host) { return ShowNew<TOptForm2>(host); }
TOptForm3* ShowPasswordDialog(TSettingsHost& host) { return ShowNew<TOptForm3>(host); }

}  // namespace vorlux::gui
