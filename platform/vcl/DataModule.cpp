/*
 * Construction only passes the owner to TComponent; no state is added.
 */
#include "platform/vcl/DataModule.h"

TDataModule::TDataModule(TComponent* owner) : TComponent(owner) {}
TDataModule::~TDataModule() = default;
