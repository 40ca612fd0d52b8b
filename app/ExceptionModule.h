// TQELExceptionModule: the fault handler's data module. Start-up creates it first, so that
// faults in the later steps of start-up reach it too.
#pragma once

#include "platform/vcl/DataModule.h"

class TQELExceptionModule : public TDataModule {
public:
    explicit TQELExceptionModule(TComponent* owner);
    ~TQELExceptionModule() override;
};

extern TQELExceptionModule* QELExceptionModule;
