#include "transfer_screen/SupressaoPsico.h"

#include "documents/ListaItens.h"

namespace SupressaoPsico {

TReg_ESTPSI Registro_Venda(const TReg_CapaVenda& venda, const TProdutos_Dig& item,
                           std::int32_t vendedorItem) {
    TReg_ESTPSI r;
    TClass_Psicotropico::Init_Reg_ESTPSI(r);
    r.FG = venda.FG;
    r.DtEmissao = venda.DataEmissao.date();
    r.Codigo = item.Produto.Codigo.toInt();
    r.Empresa = venda.Empresa;
    r.Cliente = venda.Cliente;
    r.Razao = venda.PsiRazao;
    r.RazaoCompr = venda.PsiRazaoComprador;
    r.Fone = venda.PsiFone;
    r.Nota = venda.Nota;
    r.SerieNota = venda.Serie;
    r.Sinal = SinalPsi::Saida;
    r.Vend = vendedorItem >= 1 && vendedorItem <= 999 ? vendedorItem : venda.Vendedor;
    return r;
}

QString Suprimir(const TReg_CapaVenda& venda, const TListaItens& itens, TClass_Psicotropico& psico) {
    for (int i = 0; i < itens.Qtde(); ++i) {
        const TMarcasItem& marcas = itens.Marcas(i);
        if (!marcas.ControladoReceita && !marcas.SubstanciaControlada) continue;
        QString status;
        psico.Suprimir(Registro_Venda(venda, itens.Item(i), marcas.Vendedor), false, kErrata, status);
        if (!status.isEmpty()) return QStringLiteral("Erro em Cancelar Psicotrópico/Antibiótico: ") + status;
    }
    return QString();
}

}  // namespace SupressaoPsico
