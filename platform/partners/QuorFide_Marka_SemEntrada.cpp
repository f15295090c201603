// The loyalty library without its header, item and reversal entries, for the callers' "entry
// missing" paths: it only creates and frees its object.

#include "platform/partners/QuorFide_Marka.h"

extern "C" __attribute__((visibility("default"))) uint8_t QuorFideCreateObj(TReg_ProxyParceiro, uint8_t,
                                                                          TReg_ConfigMarka*, uint8_t) {
    return 1;
}

extern "C" __attribute__((visibility("default"))) void QuorFideFreeObj() {}
