/*
 * Creates the frame's widget; the destructor calls DestroyComponents before deleting it.
 */
#include "platform/vcl/Frame.h"

TFrame::TFrame(TComponent* owner, QWidget* parent) : TComponent(owner), widget_(new QWidget(parent)) {}

TFrame::~TFrame()
{
    DestroyComponents();
    delete widget_.data();
}
