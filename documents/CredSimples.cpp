#include "documents/CredSimples.h"

#include "framework/MapaLinha.h"

namespace {

using MapaLinha::Forma;
using CS = TReg_CredSimples;
const MapaLinha::Tabela<CS> kCredSimplesItem{
    "estlctcredsimples",
    {{"lct_fg", "fg", Forma::Inteiro, &CS::FG, MapaLinha::Chave{}},
     {"lct_base_oper", "base_oper", Forma::Inteiro, &CS::BaseOperacao, MapaLinha::Chave{}},
     {"lct_tipo", "tipo", Forma::Inteiro, &CS::Tipo, MapaLinha::Chave{}},
     {"lct_cod_forn", "cod_forn", Forma::Inteiro, &CS::Fornecedor, MapaLinha::Chave{}},
     {"lct_nota", "nota", Forma::Inteiro, &CS::Nota, MapaLinha::Chave{}},
     {"lct_serie", "serie", Forma::Texto, &CS::Serie, MapaLinha::Chave{}},
     {"lct_seq", "seq", Forma::Inteiro, &CS::Sequencia, MapaLinha::Chave{}},
     {"lct_aliq_cred_simples", "aliq", Forma::Dec2, &CS::Aliquota},
     {"lct_vlr_cred_simples", "vlr", Forma::Dec2, &CS::Valor}}};

}  // namespace

void Lancar_CredSimples(int canal, const TReg_CredSimples& credito) {
    MapaLinha::linha(kCredSimplesItem, credito).insere(canal);
}
