/*
 * Holds one owning pointer per area of the form. Being a plain aggregate, the struct leaves the
 * order of creation to whoever fills it, while destruction runs in reverse declaration order:
 * ParceirosVenda first, Validacao last.
 */
#pragma once
// The areas of the form, created once with it and living as long as it does.
#include <memory>

#include "transfer_screen/ui/mrq415_antes.h"
#include "transfer_screen/ui/mrq415_carregadores.h"
#include "transfer_screen/ui/mrq415_convenio.h"
#include "transfer_screen/ui/mrq415_entrega.h"
#include "transfer_screen/ui/mrq415_impressao.h"
#include "transfer_screen/ui/mrq415_itens.h"
#include "transfer_screen/ui/mrq415_manipuladores.h"
#include "transfer_screen/ui/mrq415_operacao.h"
#include "transfer_screen/ui/mrq415_parceiros.h"
#include "transfer_screen/ui/mrq415_partes.h"
#include "transfer_screen/ui/mrq415_validacao.h"

struct TAreasTela {
    std::unique_ptr<TValidacaoTela> Validacao;
    std::unique_ptr<TImpressaoTela> Impressao;
    std::unique_ptr<TEntregaTela> Entrega;
    std::unique_ptr<TOperacaoTela> Operacao;
    std::unique_ptr<TItensTela> Itens;
    std::unique_ptr<TManipuladoresTela> Manipuladores;
    // TChecagensTela only refers to the form's window, state, configuration and controls and does
    // not own them, so each of those must outlive this pointer.
    std::unique_ptr<TChecagensTela> Checagens;
    std::unique_ptr<TCarregadoresTela> Carregadores;
    std::unique_ptr<TConvenioEntregueTela> ConvenioEntregue;
    std::unique_ptr<TPartesTela> Partes;
    std::unique_ptr<TParceirosVendaTela> ParceirosVenda;
};
