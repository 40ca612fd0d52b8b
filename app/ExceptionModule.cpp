#include "app/ExceptionModule.h"

TQELExceptionModule* QELExceptionModule = nullptr;

TQELExceptionModule::TQELExceptionModule(TComponent* owner) : TDataModule(owner)
{
    SetName("QELExceptionModule");
    QELExceptionModule = this;
}

TQELExceptionModule::~TQELExceptionModule()
{
    if (QELExceptionModule == this) QELExceptionModule = nullptr;
}
