#include "ui/TutorialsView.h"

#include "platform/assets/ComponentRegistry.h"

void TutorialsView::OnFirstFrame() {
    Close();
}

VX_REGISTER_COMPONENT(TutorialsView, "TutorialsView");
