#pragma once
// The screen's composition root: fills the transfer screen's services with the classes of the
// folders below it (fiscal configurations, the SEFAZ environment, the customer register,
// agreements, receivables, the cash diary and the dialogs). The module fills them when it is
// loaded; a test program whose objects include this one has them filled too.

struct TServicosTela;

void Preencher_ServicosTela(TServicosTela& servicos);
