#pragma once
// The screen's composition root: fills the screen's seams with the real things (the customer
// register, the complementary-information dialog and its home-delivery page, the form's
// long-lived objects). The module fills them when it is loaded; a test program whose objects
// include this one has them filled too.

struct TServicosTela;

void Preencher_ServicosTela(TServicosTela& servicos);
