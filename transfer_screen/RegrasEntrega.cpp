#include "transfer_screen/RegrasEntrega.h"

#include "documents/OperacoesNota.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "framework/UtilDLL_Chaves.h"
#include "tax/ProdutosDig.h"

namespace RegrasEntrega {

namespace {

namespace Op = OperacoesNota;

bool umaDe(int operacao, std::initializer_list<int> lista) {
    return std::find(lista.begin(), lista.end(), operacao) != lista.end();
}

Currency& extra(TProdutos_Dig& item, TipoRateio tipo) {
    if (!item.NotaImposto) item.NotaImposto = std::make_unique<TNI_NotaImposto_Item>(true);
    if (!item.NotaImposto->Extras) item.NotaImposto->Extras = std::make_shared<TNI_LctoExtras>();
    TNI_LctoExtras& e = *item.NotaImposto->Extras;
    switch (tipo) {
        case TipoRateio::Frete:
            return e.lct_vlr_frete;
        case TipoRateio::Seguro:
            return e.lct_vlr_seguro;
        case TipoRateio::Despesa:
            return e.lct_vlr_despesa;
        case TipoRateio::Repasse:
            break;
    }
    return e.lct_vlr_repasse;
}

// Spreads over the chosen items: the pass-on by unit value with parts kept as computed, the
// others by quantity x unit value with parts to the cent.
void ratear(const std::vector<TProdutos_Dig*>& itens, TipoRateio tipo, Currency valor) {
    const bool repasse = tipo == TipoRateio::Repasse;
    std::vector<Currency> pesos;
    pesos.reserve(itens.size());
    for (const TProdutos_Dig* item : itens)
        pesos.push_back(repasse ? item->InfoProduto.ValorUnitario : item->ValorBruto());
    const std::vector<Currency> partes = Partes_Rateio(pesos, valor, !repasse);
    for (size_t i = 0; i < itens.size(); ++i) extra(*itens[i], tipo) = partes[i];
}

}  // namespace

const QStringList& Tabela_Entrega() {
    static const QStringList t{QString(), QStringLiteral("Nenhuma"), QStringLiteral("Tele-Entrega"),
                               QStringLiteral("Transportadora")};
    return t;
}

const QStringList& Tabela_ModalidadeFrete() {
    static const QStringList t{QStringLiteral("0-Contratação do Frete por conta do Remetente (CIF)"),
                               QStringLiteral("1-Contratação do Frete por conta do Destinatário (FOB)"),
                               QStringLiteral("2-Contratação do Frete por conta de Terceiros"),
                               QStringLiteral("3-Transporte Próprio por conta do Remetente"),
                               QStringLiteral("4-Transporte Próprio por conta do Destinatário"),
                               QStringLiteral("9-Sem Ocorrência de Transporte")};
    return t;
}

QStringList Itens_BoxEntrega(int operacao) {
    QStringList itens = Tabela_Entrega().mid(1);
    if (umaDe(operacao, {Op::HomologacaoNFe, Op::HomologacaoNFCe, Op::HomologacaoSAT}))
        itens.removeAll(Tabela_Entrega().at(TeleEntrega));
    return itens;
}

int Get_TipoEntrega(const QString& texto) {
    return std::max(0, static_cast<int>(Tabela_Entrega().indexOf(texto)));
}

int Get_IndexModalidadeFrete(const QString& texto) {
    return std::max(0, static_cast<int>(Tabela_ModalidadeFrete().indexOf(texto)));
}

bool Frete_Aplicavel(int tipoEntrega, int operacao) {
    return tipoEntrega == Transportadora &&
           umaDe(operacao, {Op::Transferencia, Op::SaidasNaoEspecificadas, Op::SaidasFidelidade,
                            Op::TransferenciaImobilizado});
}

bool Frete_Editavel(int indiceModalidade) {
    return indiceModalidade != 5;
}

void Preparar_Frete(TReg_DadosTransportadora& dados, bool valorEditavel, Currency valor,
                    int indiceModalidade) {
    if (valorEditavel && valor > Currency()) {
        dados.ValorFrete = valor;
        dados.ContaFrete = TClass_Compra::Get_ModalidadeFrete(indiceModalidade);
    } else {
        dados.ValorFrete = Currency();
    }
}

QString Lancar_Entrega_Transportadora(TClass_Transferencia& transferencia, const TNotaEntrega& nota,
                                      int tipoEntrega, const TReg_DadosTransportadora& dados) {
    const int op = nota.Operacao;
    const bool ladoTransf = umaDe(op, {Op::Transferencia, Op::SaidasNaoEspecificadas, Op::SaidasFidelidade,
                                       Op::TransferenciaImobilizado});
    const bool ladoVenda = umaDe(op, {Op::HomologacaoNFe, Op::HomologacaoNFCe, Op::HomologacaoSAT});
    if (tipoEntrega != Transportadora || (!ladoTransf && !ladoVenda)) return QString();
    TReg_TRANSPLCT transp;
    TReg_TRANSPLCT1 carga;
    TClass_Transferencia::Init_Registros_TRANSPLCT(transp, carga);
    transp.Chave = carga.Chave = Gera_Chave_Unica(nota.DataHora);
    transp.Transportadora = dados.CodTransportadora;
    transp.Placa = dados.Placa;
    transp.UFPlaca = dados.UF_Placa;
    transp.TipoFrete = static_cast<std::uint8_t>(dados.ContaFrete);
    carga.FG = nota.Filial;
    carga.Nota = nota.Nota;
    carga.Serie = nota.Serie;
    carga.Fornecedor = dados.CodTransportadora;
    carga.BaseOperacao = ladoTransf ? 2 : 0;
    carga.Volumes = dados.Quantidade;
    carga.Especie = dados.Especie;
    carga.Marca = dados.Marca;
    carga.Numeracao = dados.Numeracao;
    carga.PesoBruto = dados.PesoBruto;
    carga.PesoLiquido = dados.PesoLiquido;
    carga.PrecoFrete = dados.ValorFrete;
    carga.ContaFrete = dados.ContaFrete;
    QString status;
    if (ladoTransf) {
        carga.Tipo = static_cast<TipoOperacaoTransf>(nota.TipoTransf - 1);
        transferencia.Lancar_Info_TRANSPLCT1(transp, carga, status);
    } else {
        const TOperacaoVenda tipo = op == Op::HomologacaoNFe    ? TOperacaoVenda::HomologacaoNFe
                                    : op == Op::HomologacaoNFCe ? TOperacaoVenda::HomologacaoNFCe
                                                                : TOperacaoVenda::HomologacaoSAT;
        transferencia.Lancar_Info_TRANSPLCT1(transp, carga, tipo, status);
    }
    return status;
}

std::vector<Currency> Partes_Rateio(const std::vector<Currency>& pesos, Currency valor, bool centavos) {
    std::vector<Currency> partes(pesos.size());
    Currency total;
    for (Currency p : pesos) total += p;
    if (total.isZero()) return partes;
    size_t maior = 0;
    Currency maiorParte;
    Currency soma;
    for (size_t i = 0; i < pesos.size(); ++i) {
        const Currency parte = valor * (pesos[i] / total);
        if (i == 0 || parte > maiorParte) {
            maior = i;
            maiorParte = parte;
        }
        partes[i] = centavos ? Arredonda_Casas(2, parte) : parte;
        soma += partes[i];
    }
    partes[maior] += valor - soma;
    return partes;
}

void Ratear_Valor_Itens(const std::vector<TProdutos_Dig*>& itens, TipoRateio tipo, Currency valor) {
    ratear(itens, tipo, valor);
}

void Ratear_Frete_Itens(const std::vector<TProdutos_Dig*>& itens, Currency valor) {
    std::vector<TProdutos_Dig*> st;
    for (TProdutos_Dig* item : itens) {
        const int cst = item->Tributacao ? item->Tributacao->IndiceCST : -1;
        if (cst == 1 || cst == 3 || cst == 9) st.push_back(item);
    }
    ratear(st, TipoRateio::Repasse, valor);
}

}  // namespace RegrasEntrega
