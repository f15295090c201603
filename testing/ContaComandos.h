#pragma once
// Counts the statements the code under test sends to the server through the host library while
// it lives (the library's own, on channel 0, apart): a read remembered instead of read again
// sends none.

#include "platform/host/dk_cmyf.h"

namespace mrqtest {

class ContaComandos {
public:
    ContaComandos()
        : anterior_(Host_SetGanchoComando([this](const Host_Comando& c) {
              if (c.canal != 0) ++total_;
          })) {}
    ~ContaComandos() { Host_SetGanchoComando(anterior_); }
    ContaComandos(const ContaComandos&) = delete;
    ContaComandos& operator=(const ContaComandos&) = delete;

    int total() const { return total_; }
    void zera() { total_ = 0; }

private:
    int total_ = 0;
    Host_GanchoComando anterior_;
};

}  // namespace mrqtest
