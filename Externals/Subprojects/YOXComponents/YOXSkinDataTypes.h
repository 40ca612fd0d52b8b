// Gives the control table's in-house type names their classes. Call once before a skin is
// loaded (the skin data module does); calling it again changes nothing.
#pragma once

void RegisterYOXSkinDataTypes();
