#pragma once
// The exported entry and the form of the running call.

#include "platform/host/HostRecords.h"

class TFMRQ415;

extern "C" __attribute__((visibility("default"))) void criar_mrq415(TReg_RetornoModulo* retorno,
                                                                    TReg_ParametrosModulo parametros);

// The form while the entry runs; null outside it.
TFMRQ415* Form_MRQ415();
