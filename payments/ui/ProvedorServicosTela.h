#pragma once
// Fills the transfer screen's services with the classes of the folders above it (fiscal
// configurations, the SEFAZ environment, the customer register, agreements, receivables and the
// cash diary). The module fills them when it is loaded; a test program calls it itself.

struct TServicosTela;

void Preencher_ServicosTela(TServicosTela& servicos);
