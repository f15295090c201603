#pragma once
// The screen's composition root: fills the screen's seams with the real things (the customer
// register, the complementary-information dialog and its home-delivery page, the form's
// long-lived objects). The form's own file fills them when it is loaded, so that the module and
// every program with the form have them; a test puts them back with this after replacing them.

struct TServicosLancamento;

void Preencher_ServicosLancamento(TServicosLancamento& servicos);
