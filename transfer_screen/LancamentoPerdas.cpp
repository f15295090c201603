#include "transfer_screen/LancamentoPerdas.h"

#include <memory>

#include "documents/ListaItens.h"
#include "documents/RegrasNota.h"
#include "framework/GenericException.h"
#include "framework/UtilDLL_Log.h"
#include "framework/UtilTributacao.h"
#include "masterdata/uClass_PlanoContas.h"
#include "platform/host/Exception.h"
#include "products/uClass_Produto.h"
#include "tax/ProdutosDig.h"
#include "transfer_screen/EstoqueLinha.h"
#include "transfer_screen/LancamentoVenda.h"
#include "transfer_screen/TributacaoItem.h"

namespace {

constexpr int kOperacaoPerdas = 2;
// The chart-of-accounts operation of losses.
constexpr TOperacaoCaixa kOperacaoCaixaPerdas = 6;
// Information kinds of an entry-note item.
constexpr std::uint8_t kInfoMotivoPerda = 1;
constexpr std::uint8_t kInfoExcluirICMS = 6;
// The product type's main group that moves no stock.

const QString kEof = QStringLiteral("<.EOF.>");

int Codigo_Produto(const TProdutos_Dig& item) {
    return item.Produto.Codigo.trimmed().toInt();
}

bool Tem_Valor(Currency a, Currency b = Currency(), Currency c = Currency()) {
    return a > Currency() || b > Currency() || c > Currency();
}

}  // namespace

const QStringList& TLancamentoPerdas::Tabela_MotivosPerda() {
    static const QStringList motivos = {QStringLiteral("Furto / Roubo"),
                                        QStringLiteral("Avaria"),
                                        QStringLiteral("Vencimento"),
                                        QStringLiteral("Apreensão / Recolhimento"),
                                        QStringLiteral("Perda no Processo"),
                                        QStringLiteral("Coleta para Controle de Qualidade"),
                                        QStringLiteral("Perda de Exclusão da Portaria 344"),
                                        QStringLiteral("Por Desvio de Qualidade"),
                                        QStringLiteral("Outros"),
                                        QStringLiteral("Recolhimento do Fabricante"),
                                        QStringLiteral("Devolução ao Fornecedor/Distribuidora")};
    return motivos;
}

QString TLancamentoPerdas::Texto_MotivoPerda(int motivo) {
    return QString::number(motivo) + QLatin1Char('#') + Tabela_MotivosPerda().value(motivo);
}

bool TLancamentoPerdas::Tipo_PorNota(int tipoNota, TOperacaoCompra& tipo) {
    switch (tipoNota) {
        case RegrasNota::M1:
            tipo = TOperacaoCompra::PerdasMod01;
            return true;
        case RegrasNota::D1:
            tipo = TOperacaoCompra::Perdas;
            return true;
        case RegrasNota::NFe:
            tipo = TOperacaoCompra::PerdasNFe;
            return true;
        default:
            return false;
    }
}

TReg_ESTLCT2c TLancamentoPerdas::Item_Perda(const TProdutos_Dig& item, int sequencia) {
    TReg_ESTLCT2c r;
    r.Produto = r.ProdutoFornecedor = Codigo_Produto(item);
    r.Sequencia = sequencia;
    r.Quantidade = r.QtdeLancada = item.InfoProduto.Quantidade;
    r.ValorTotal = item.ValorBruto();
    r.TipoProduto = item.Produto.TipoProduto;
    r.Laboratorio = item.Produto.Laboratorio;
    r.CodigoBarras = QString::number(r.Produto);
    r.CFOP = item.NotaImposto && item.NotaImposto->CFOP ? item.NotaImposto->CFOP->lct_cfop_lcto : 0;
    r.FracaoLancada = 1;
    return r;
}

namespace {

// ICMS of a loss line: a partial exemption carries its own base; otherwise only a taxed line keeps
// its base, while every line keeps the entry's rate and value.
void Preencher_ICMS(const TNI_NotaImposto_Item& n, std::uint8_t tipoTributacao, TReg_ESTLCT3c& r) {
    const TNI_LctoICMSIsencao* isencao = n.ICMSIsencao.get();
    if (isencao &&
        Tem_Valor(isencao->lct_valor_bc, isencao->lct_valor_icms, isencao->lct_perc_isencao_parcial)) {
        r.BaseICMS = isencao->lct_valor_bc;
        r.AliqICMS = isencao->lct_perc_icms;
        r.ValorICMS = isencao->lct_valor_icms;
        return;
    }
    if (!n.ICMS) return;
    r.BaseICMS = tipoTributacao == 0 ? n.ICMS->lct_valor_bc : Currency();
    r.AliqICMS = n.ICMS->lct_perc;
    r.ValorICMS = n.ICMS->lct_valor_icms;
}

void Preencher_PisCofins(const TNI_NotaImposto_Item& n, TReg_ESTLCT3c& r) {
    if (n.PisCofins) {
        r.BaseCOFINS = n.PisCofins->lct_base_cofins;
        r.AliqCOFINS = n.PisCofins->lct_perc_cofins;
        r.BasePIS = n.PisCofins->lct_base_pis;
        r.AliqPIS = n.PisCofins->lct_perc_pis;
        r.Informacao3 = n.PisCofins->codigo_lei_piscofins;
    }
    if (n.CFOP) {
        const auto tipo = [](int cst) {
            return static_cast<std::uint8_t>(Get_CSTPisCofins_ByCodigo(cst, TTipoCSTPisCofins{}));
        };
        r.CSTCOFINS = tipo(n.CFOP->lct_cst_cofins);
        r.CSTPIS = tipo(n.CFOP->lct_cst_pis);
    }
}

}  // namespace

TReg_ESTLCT3c TLancamentoPerdas::Tributo_Perda(const TReg_ChaveCompra& chave, const TProdutos_Dig& item,
                                               int sequencia) {
    TReg_ESTLCT3c r;
    static_cast<TReg_ChaveCompra&>(r) = chave;
    r.Sequencia = sequencia;
    r.CodTributacao = 0;
    if (item.Tributacao) {
        r.TipoTributacao = item.Tributacao->TipoTributacao;
        r.OrigemMercadoria = static_cast<std::uint8_t>(item.Tributacao->OrigemMercadoria);
        r.CST = item.Tributacao->IndiceCST;
    }
    if (!item.NotaImposto) return r;
    const TNI_NotaImposto_Item& n = *item.NotaImposto;
    Preencher_ICMS(n, r.TipoTributacao, r);
    if (n.ICMSST) {
        r.BaseST = n.ICMSST->lct_base_icms_st;
        r.ValorST = n.ICMSST->lct_valor_icms_st;
    }
    if (n.ICMSSTRet) r.ValorRetido = n.ICMSSTRet->lct_valor_icms_st_ret;
    // The IPI is the line's own IPI amount: a loss line without one carries none (never another
    // tax's value).
    r.ValorIPI = n.Extras ? n.Extras->lct_vlr_ipi_entrada : Currency();
    Preencher_PisCofins(n, r);
    if (n.CreditoICMSSN) {
        r.AliqCredSimples = n.CreditoICMSSN->lct_aliq_cred_simples;
        r.ValorCredSimples = n.CreditoICMSSN->lct_vlr_cred_simples;
    }
    return r;
}

TLancamentoPerdas::TLancamentoPerdas(TClass_Compra& compra, TClass_Produto& produto)
    : compra_(compra), produto_(produto) {
    LancarEstoque = [this](const TProdutos_Dig& item, const TMarcasItem& marcas, int nota,
                           const QString& serie, int sequencia, int cfop) {
        return Lancar_EstoquePerda(item, marcas, nota, serie, sequencia, cfop);
    };
}

// ---- header ----

QString TLancamentoPerdas::Numerar_D1(const TEntradaPerdas& e, int& nota) {
    nota = compra_.Get_SequenciaLcto(e.Filial, TOperacaoCompra::Perdas);
    if (nota < 1) nota = 1;
    for (;;) {
        TReg_ChaveCompra chave;
        chave.FG = e.Filial;
        chave.Nota = nota;
        chave.Fornecedor = e.Fornecedor;
        chave.Tipo = TOperacaoCompra::Perdas;
        chave.Serie = QStringLiteral("01");
        QString status;
        compra_.Consultar(chave, true, false, status);
        if (status == kEof) return QString();
        if (!status.isEmpty()) return QStringLiteral("Class_Compra.Consultar - ") + status;
        ++nota;
    }
}

// M1 and NF-e losses take their numbers from the branch's sale-side series, like every note the
// branch issues in those models.
QString TLancamentoPerdas::Numerar_Venda(const TEntradaPerdas& e, int& nota) {
    if (e.TipoNota != RegrasNota::NFe)
        return TLancamentoVenda::Numerar_M1(e.Filial, e.Serie, e.NumeroManuscrito, nota);
    nota = TLancamentoVenda::Numerar_NFe(e.Filial, e.Serie, NFeReservada);
    return QString();
}

QString TLancamentoPerdas::Numerar(const TEntradaPerdas& e, TOperacaoCompra tipo, int& nota) {
    nota = 0;
    return tipo == TOperacaoCompra::Perdas ? Numerar_D1(e, nota) : Numerar_Venda(e, nota);
}

void TLancamentoPerdas::Preencher_Capa(const TEntradaPerdas& e, TOperacaoCompra tipo, int nota,
                                       TReg_ESTLCT1c& c) const {
    c.FG = e.Filial;
    c.Nota = nota;
    c.Tipo = tipo;
    c.Serie = e.Serie;
    c.Fornecedor = e.Fornecedor;
    c.DataLancamento = c.DataEmissaoNF = c.DataEscrituracao = e.DataHora;
    c.NaturezaOperacao = e.CFOP;
    c.ValorNota = c.ValorItens = e.ValorTotal;
    c.Usuario = e.Usuario;
    c.Hora = e.DataHora.time().toString(QStringLiteral("hh:mm:ss"));
    c.Grupo = grupo_;
    c.Conta = conta_;
    c.LP = 1;
    c.FGOrigem = e.Filial;
    c.Modelo = tipo == TOperacaoCompra::PerdasMod01 ? QStringLiteral("01")
               : tipo == TOperacaoCompra::PerdasNFe ? QStringLiteral("55")
                                                    : QString();
}

QString TLancamentoPerdas::Lancar_Registro_MovimentacaoCompra(const TEntradaPerdas& e, TReg_ESTLCT1c& capa) {
    return Protege_ComPrefixo(
        QStringLiteral("Erro em Lancar_Registro_MovimentacaoCompra "), [&]() -> QString {
            TClass_Compra::Init_RegistroCapa(capa);
            QString status;
            TClass_PlanoContas(1).Get_PlanoContasByOperacao(kOperacaoCaixaPerdas, e.Filial, grupo_, conta_,
                                                            status);
            if (!status.isEmpty()) return status;
            if (e.Operacao != kOperacaoPerdas)
                return QStringLiteral(
                    "Erro em Lancar_Registro_MovimentacaoCompra - Operação não identificada");
            TOperacaoCompra tipo{};
            if (!Tipo_PorNota(e.TipoNota, tipo))
                return QStringLiteral("O tipo de nota escolhido não permite o lançamento de perdas.");
            int nota = 0;
            if (status = Numerar(e, tipo, nota); !status.isEmpty()) return status;
            TTotaisICMSCompra totais;
            if (CalcularICMS) {
                if (status = CalcularICMS(totais); !status.isEmpty()) return status;
            }
            if (e.CFOP == 0) return QStringLiteral("Natureza de Operação não Localizada.");
            Preencher_Capa(e, tipo, nota, capa);
            capa.BaseICMS = totais.BaseICMS;
            capa.ValorICMS = totais.ValorICMS;
            capa.PercICMS = totais.AliquotaEfetiva;
            capa.ValorIsento = totais.BaseIsentasOutras;
            capa.BaseICMSRetido = totais.BaseST;
            capa.ValorICMSRetido = totais.ValorST;
            compra_.Lancar_CapaNota_Fiscal(capa, true, status, false);
            if (!status.isEmpty()) return status;
            if (tipo == TOperacaoCompra::Perdas) {
                compra_.Set_SequenciaLcto(e.Filial, tipo, status, nota + 1);
                if (!status.isEmpty()) return status;
            }
            const QString serie = e.Serie == QLatin1String("--") ? QStringLiteral("Padrão") : e.Serie;
            Lanca_Log(compra_.Canal(), kOperacaoPerdas, e.Tela, QStringLiteral("LCTO: ") + e.NomeOperacao,
                      QStringLiteral("Docto: %1 Série: %2").arg(nota).arg(serie));
            capa_ = capa;
            return QString();
        });
}

// ---- items ----

TReg_CPRINF2 TLancamentoPerdas::Info_Item(const TReg_ChaveCompra& capa, int sequencia, int tipoInfo,
                                          const QString& texto) {
    TReg_CPRINF2 info;
    info.FG = capa.FG;
    info.Tipo = capa.Tipo;
    info.Nota = capa.Nota;
    info.Fornecedor = capa.Fornecedor;
    info.Sequencia = sequencia;
    info.Operacao = static_cast<std::uint8_t>(tipoInfo);
    info.Info = texto;
    info.Serie = capa.Serie;
    return info;
}

TNI_ChaveItem TLancamentoPerdas::Chave_ImpostoItem(const TReg_ChaveCompra& capa, int sequencia) {
    TNI_ChaveItem chave;
    chave.lct_fg = static_cast<std::int16_t>(capa.FG);
    chave.lct_base_oper = 1;
    chave.lct_tipo = static_cast<std::int16_t>(TClass_Compra::Get_NumTipo(capa.Tipo));
    chave.lct_nota = capa.Nota;
    chave.lct_serie = TClass_Compra::Formata_Serie(capa.Tipo, capa.Serie);
    chave.lct_seq = sequencia;
    chave.lct_codigo_participante = capa.Fornecedor;
    return chave;
}

QString TLancamentoPerdas::Lancar_InfoItem(const TReg_ESTLCT1c& capa, int sequencia, int tipoInfo,
                                           const QString& texto) {
    QString status;
    compra_.Lancar_Info_CPRINF2(Info_Item(capa, sequencia, tipoInfo, texto), status);
    return status;
}

QString TLancamentoPerdas::Lancar_Linha(const TReg_ESTLCT1c& capa, const TProdutos_Dig& item,
                                        const TMarcasItem& marcas, int seq, int operacao) {
    QString status;
    compra_.Lancar_ItensNota_Fiscal(capa, Item_Perda(item, seq), status);
    if (!status.isEmpty()) return status;
    if (status = LancarEstoque(item, marcas, capa.Nota, capa.Serie, seq, capa.NaturezaOperacao);
        !status.isEmpty())
        return status;
    compra_.Lancar_InfoTributoNota_Fiscal(capa, Tributo_Perda(capa, item, seq), status);
    if (!status.isEmpty()) return status;
    if (item.InfoExcluirICMS && item.InfoExcluirICMS->Excluido) {
        QString texto;
        item.InfoExcluirICMS->Get_InfoString(texto);
        if (status = Lancar_InfoItem(capa, seq, kInfoExcluirICMS, texto); !status.isEmpty()) return status;
    }
    // Losses keep a partial exemption as an entry of its own.
    TTributacaoItem::Gravar_NotaImpostoItem(item, Chave_ImpostoItem(capa, seq), Item_Perda(item, seq).CFOP,
                                            operacao != kOperacaoPerdas);
    return Lancar_InfoItem(capa, seq, kInfoMotivoPerda, Texto_MotivoPerda(marcas.MotivoPerda));
}

QString TLancamentoPerdas::Lancar_Registro_MovimentacaoItensCompra(const TReg_ESTLCT1c& capa,
                                                                   const TListaItens& itens, int operacao) {
    return Protege_ComPrefixo(
        QStringLiteral("Erro em Lancar_Registro_MovimentacaoItensCompra "), [&]() -> QString {
            capa_ = capa;
            for (int i = 0; i < itens.Qtde(); ++i) {
                const QString status = Lancar_Linha(capa, itens.Item(i), itens.Marcas(i), i + 1, operacao);
                if (!status.isEmpty()) return status;
            }
            return QString();
        });
}

// ---- stock of a loss line ----

QString TLancamentoPerdas::Lancar_EstoquePerda(const TProdutos_Dig& item, const TMarcasItem& marcas, int nota,
                                               const QString& serie, int sequencia, int cfop) {
    TDocumentoEstoque d;
    d.Operacao = kOperacaoPerdas;
    d.Filial = capa_.FG;
    d.BaseOper = 1;
    d.BaseOperPsico = BaseOperPsi::Perda;
    d.TipoNota = TClass_Compra::Get_NumTipo(capa_.Tipo);
    d.Nota = nota;
    d.Serie = serie;
    d.FornecedorLote = capa_.Fornecedor;
    d.DataHora = capa_.DataLancamento;
    d.Hora = capa_.Hora;
    d.CliForn = QString::number(capa_.Fornecedor).rightJustified(5, QLatin1Char('0'));
    d.Parte = ParteRegistro;
    d.Parte.Empresa = QString::number(capa_.Fornecedor);
    d.Parte.Cliente = QStringLiteral("0");
    d.RegistroPsico = RegistroPsico;
    d.Farmaceutico = Farmaceutico;
    return TEstoqueLinha(produto_).Lancar_Estoque(d, item, marcas, sequencia, cfop);
}
