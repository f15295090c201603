#include "transfer_screen/LancamentoTransferencia.h"

#include <limits>
#include <memory>

#include "documents/ListaItens.h"
#include "documents/OperacoesNota.h"
#include "documents/uClass_Venda.h"
#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL_Log.h"
#include "framework/UtilTributacao.h"
#include "masterdata/uClass_Filial.h"
#include "masterdata/uClass_PlanoContas.h"
#include "masterdata/uClass_Vendedor.h"
#include "platform/host/Exception.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Patrimonio.h"
#include "products/uClass_Produto.h"
#include "products/uClass_Psicotropico.h"
#include "tax/ProdutosDig.h"
#include "transfer_screen/EstoqueLinha.h"
#include "transfer_screen/FalhaReportada.h"
#include "transfer_screen/ImpostoLinha.h"
#include "transfer_screen/RegrasAntesTransacao.h"
#include "transfer_screen/RegrasProcessar.h"
#include "transfer_screen/TributacaoItem.h"

namespace {

namespace R = RegrasProcessar;
using T = TipoOperacaoTransf;

const QString kNoMsg = QStringLiteral("<.NO_MSG.>");
const QString kEOF = QStringLiteral("<.EOF.>");
constexpr int kGrupoImobilizado = 15;
constexpr int kCanalFilial = 2;
constexpr int kCanalLog = 2;
constexpr int kCanalPatrimonio = 4;

// A fixed-asset line of operation 1 leaves the establishment instead of moving stock.
bool imobilizadoSaida(int operacao, const TProdutos_Dig& item) {
    return operacao == OperacoesNota::SaidasNaoEspecificadas &&
           item.InfoProduto.GrupoPrincipal == kGrupoImobilizado;
}

// Re-raises a failure of a step in the form "Erro em <step> <message>".
template <class F>
QString protegido(const char* passo, const std::function<void(const QString&)>& log, F&& corpo) {
    try {
        return corpo();
    } catch (const std::exception& e) {
        const QString msg = QString::fromUtf8(e.what());
        if (log) log(QLatin1String(passo) + QStringLiteral(" - Exception: ") + msg);
        Reergue(FormaErro::Prefixo, QStringLiteral("Erro em ") + QLatin1String(passo) + u' ', e);
    }
}

TReg_ESTLCT3t impostoDaLinha(const TReg_ESTLCT1t& capa, const TProdutos_Dig& item, int sequencia) {
    TReg_ESTLCT3t r;
    static_cast<TReg_ChaveTransf&>(r) = capa;
    r.Sequencia = sequencia;
    ImpostoLinha::Preencher(item, r);
    if (item.NotaImposto && item.NotaImposto->Extras) r.ValorExtras = item.NotaImposto->Extras->lct_vlr_frete;
    return r;
}

// The stock movements of a transfer-side line belong to its note.
TNotaEstoque notaEstoque(const TNotaTransferenciaLancada& nota) {
    return {2, TClass_Transferencia::Get_NumTipo(nota.Capa.Tipo), nota.Numero, nota.Capa.Serie};
}

}  // namespace

TLancamentoTransferencia::TLancamentoTransferencia(TClass_Transferencia& transferencia,
                                                   TClass_Produto& produto, TClass_Venda& venda)
    : transferencia_(transferencia), produto_(produto), venda_(venda) {}

TLancamentoTransferencia::~TLancamentoTransferencia() = default;

void TLancamentoTransferencia::log(const QString& texto) const {
    if (Log) Log(texto);
}

TClass_Filial& TLancamentoTransferencia::filial(std::unique_ptr<TClass_Filial>& guardada, int canal) {
    if (!guardada) guardada = std::make_unique<TClass_Filial>(canal);
    return *guardada;
}

QString TLancamentoTransferencia::Get_PlanoContas_Finalidade(const TEntradaNota& e,
                                                             TNotaTransferenciaLancada& nota) {
    nota.LancaCaixa = nota.LancaRazao = nota.LancaFinanceiro = false;
    const std::optional<int> operacao = R::OperacaoPlanoContas(e.Operacao);
    if (!operacao) return QString();
    TClass_PlanoContas plano(kCanalFilial);
    QString status;
    plano.Get_PlanoContasByOperacao(*operacao, e.FilialLogada, nota.Capa.Grupo, nota.Capa.Conta, status);
    if (!status.isEmpty() || !StatusConta) return status;
    return StatusConta(nota.Capa.Grupo, nota.Capa.Conta, nota.LancaCaixa, nota.LancaRazao,
                       nota.LancaFinanceiro);
}

QString TLancamentoTransferencia::Lancar_Registro_MovimentacaoTrn(const TEntradaNota& e,
                                                                  const TListaItens& itens,
                                                                  TNotaTransferenciaLancada& nota) {
    log(QStringLiteral("Lancar_Registro_MovimentacaoTrn - Inicio"));
    QString status = QStringLiteral("--ERRO DEFAULT");
    struct Final {
        const TLancamentoTransferencia* t;
        const QString* s;
        ~Final() { t->log(QStringLiteral("Lancar_Registro_MovimentacaoTrn - Finally: ") + *s); }
    } final{this, &status};
    status = protegido("Lancar_Registro_MovimentacaoTrn", Log, [&]() -> QString {
        nota = TNotaTransferenciaLancada();
        TClass_Transferencia::Init_RegistroCapa(nota.Capa);
        QString st = Get_PlanoContas_Finalidade(e, nota);
        if (!st.isEmpty()) return st;
        if (e.Operacao == OperacoesNota::SaidasFidelidade) {
            st = Debitar_Pontos(e, itens, nota);
            if (!st.isEmpty()) return st;
        }
        if (const auto tipo = R::Tipo_Transferencia(e.Operacao, e.TipoNota)) nota.Capa.Tipo = *tipo;
        // The step's log lines are made only when someone reads them.
        if (Log)
            log(QStringLiteral("Lancar_Registro_MovimentacaoTrn - Nota tipo=%1-%2")
                    .arg(TClass_Transferencia::Get_NumTipo(nota.Capa.Tipo))
                    .arg(TClass_Transferencia::Get_NomeTipo(nota.Capa.Tipo)));
        st = Numerar(e, nota);
        if (!st.isEmpty()) return st;
        const int cfop = e.CFOPCaixa > 0 ? e.CFOPCaixa : e.CFOPItens;
        nota.Capa.NaturezaOperacao = cfop;
        if (CalcularImpostos) {
            st = CalcularImpostos(cfop);
            if (!st.isEmpty()) return st;
        }
        Preencher_Capa(e, itens, nota);
        log(QStringLiteral("Lancar_Registro_MovimentacaoTrn - Lancar_CapaNota_Fiscal"));
        transferencia_.Lancar_CapaNota_Fiscal(nota.Capa, st, nota.ChaveLivre);
        if (!st.isEmpty()) return st;
        nota.Chave = TClass_Transferencia::Get_ChaveNota(nota.Capa);
        st = Lancar_InfoCapa(e, itens, nota);
        if (!st.isEmpty()) return st;
        const QString serie =
            nota.Capa.Serie == QLatin1String("--") ? QStringLiteral("Padrão") : nota.Capa.Serie;
        Lanca_Log(
            kCanalLog, 3, e.Aplicacao, QStringLiteral("LCTO: ") + e.TextoOperacao,
            QStringLiteral("Docto: ") + QString::number(nota.Numero) + QStringLiteral(" Série: ") + serie);
        log(QStringLiteral("Lancar_Registro_MovimentacaoTrn - Fim"));
        return QString();
    });
    return status;
}

// The points of the loyalty lines leave the customer's balance in the database, in the run's
// transaction: a rollback gives them back and a second attempt takes them once.
QString TLancamentoTransferencia::Debitar_Pontos(const TEntradaNota& e, const TListaItens& itens,
                                                 TNotaTransferenciaLancada& nota) {
    const int pontos = static_cast<int>(itens.PontosFidelidade());
    int saldo = 0;
    if (!DebitarPontos)
        return QStringLiteral("A pontuação do cliente não pode ser consultada nesta instalação.");
    if (!DebitarPontos(e.Empresa, e.Cliente, pontos, saldo)) {
        if (Mostrar)
            Mostrar(
                QStringLiteral("O Cliente informado não possui pontuação necessária para continuar o "
                               "processamento\r\rPontuação do Cliente: %1 pontos. Pontuação necessária: %2")
                    .arg(saldo)
                    .arg(pontos));
        return kNoMsg;
    }
    nota.PontosGastos = pontos;
    return QString();
}

int TLancamentoTransferencia::Numerar_NFe(TClass_Venda& venda, TClass_Filial& objFilial, int filial,
                                          const QString& serie, TNFeReservada* reservada) {
    // A number of another series is no number of this one.
    const int guardado = reservada && reservada->Serie == serie ? reservada->Numero : 0;
    const int nota = venda.Get_SequenciaNFe_Guardada(filial, serie, &objFilial, guardado);
    if (reservada) *reservada = TNFeReservada{nota, serie};
    return nota;
}

QString TLancamentoTransferencia::Numerar(const TEntradaNota& e, TNotaTransferenciaLancada& nota) {
    TClass_Filial& filial = this->filial(filialNumero_, kCanalFilial);
    TClass_Filial* porSerie = transferencia_.isSerieNaChave() ? &filial : nullptr;
    int numero = 0;
    switch (e.TipoNota) {
        case 0: {
            const int forcado = e.SerieManuscrita ? e.NumeroManuscrito : 0;
            numero = venda_.Get_SequenciaLcto_NoTransaction(e.FilialLogada, TOperacaoVenda::VendaFormularioM1,
                                                            e.Serie, &filial, false, forcado);
            if (numero == -1 && e.SerieManuscrita) {
                if (Mostrar)
                    Mostrar(RegrasAntesTransacao::Mensagem_ManuscritaLancada(e.NumeroManuscrito, e.Serie));
                return kNoMsg;
            }
            break;
        }
        case 1:
            numero = transferencia_.Get_SequenciaLcto_NoTransaction(e.FilialLogada, T::Transferencia,
                                                                    porSerie, e.Serie);
            break;
        default:
            numero = Numerar_NFe(venda_, filial, e.FilialLogada, e.Serie, NFeReservada);
            break;
    }
    nota.Capa.FG = e.FilialLogada;
    nota.Capa.Nota = numero;
    nota.Capa.Serie = e.Serie;
    nota.Numero = numero;
    if (Log)
        log(QStringLiteral("Lancar_Registro_MovimentacaoTrn - Nota numero=%1 série=%2")
                .arg(numero)
                .arg(e.Serie));
    return e.TipoNota == 1 ? Numerar_D1(e, numero, nota) : QString();
}

// A paper note's number is the physical branch's code followed by the counter; a number already
// used is passed over and the counter stored past the one taken.
QString TLancamentoTransferencia::Numerar_D1(const TEntradaNota& e, int candidato,
                                             TNotaTransferenciaLancada& nota) {
    TClass_Filial& filial = this->filial(filialD1_, 3);
    TClass_Filial* porSerie = transferencia_.isSerieNaChave() ? &filial : nullptr;
    for (;;) {
        bool ok = false;
        const qint64 numero = (e.FilialFisica.trimmed() + QString::number(candidato)).toLongLong(&ok);
        if (!ok || numero > std::numeric_limits<std::int32_t>::max())
            return QStringLiteral("Número de nota inválido: %1%2").arg(e.FilialFisica).arg(candidato);
        TReg_ChaveTransf chave = nota.Capa;
        chave.Nota = static_cast<int>(numero);
        QString st;
        transferencia_.ConsultarNota(chave, st);
        ++candidato;
        if (st.isEmpty()) continue;
        if (st != kEOF) return st;
        transferencia_.Set_SequenciaLcto_NoTransaction(e.FilialLogada, T::Transferencia, st, porSerie,
                                                       e.Serie, candidato);
        if (!st.isEmpty()) return st;
        nota.Capa.Nota = nota.Numero = chave.Nota;
        nota.ChaveLivre = true;
        return QString();
    }
}

void TLancamentoTransferencia::Preencher_Capa(const TEntradaNota& e, const TListaItens& itens,
                                              TNotaTransferenciaLancada& nota) {
    TReg_ESTLCT1t& c = nota.Capa;
    c.Vendedor = e.Vendedor;
    c.Empresa = e.Empresa;
    c.Cliente = e.Cliente;
    c.DataEmissao = e.DataHora;
    c.ValorNota = e.ValorNota;
    c.Usuario = e.Usuario;
    c.Hora = e.Hora;
    c.Solicitante = e.Solicitante;
    c.TD = 1;
    c.FGOrigem = e.FilialDestino > 0 ? e.FilialDestino : e.FilialLogada;
    c.DataCancelamento.clear();
    c.Cancelada = false;
    c.ValorFrete = e.ValorFrete;
    c.TipoFrete = e.TipoFrete;
    // The note's ICMS is the sum of its items' ICMS entries, in the first slot.
    Currency base, valor;
    for (int i = 0; i < itens.Qtde(); ++i) {
        const TNI_NotaImposto_Item* n = itens.Item(i).NotaImposto.get();
        if (!n || !n->ICMS) continue;
        base = base + n->ICMS->lct_valor_bc;
        valor = valor + n->ICMS->lct_valor_icms;
    }
    c.BaseICMS[0] = base;
    c.ValorICMS[0] = valor;
}

QString TLancamentoTransferencia::Lancar_InfoTRNINF1(const TEntradaNota& e,
                                                     const TNotaTransferenciaLancada& nota, std::uint8_t tipo,
                                                     const QString& texto) {
    return Falha_Reportada(e.Aplicacao, QStringLiteral("Lancar_InfoComplementar_Transferencia"),
                           QStringLiteral("--ERRO DEFAULT"), [&] {
                               QString st;
                               transferencia_.Lancar_Info_TRNINF1(
                                   {nota.Capa.FG, nota.Capa.Tipo, nota.Numero, tipo, nota.Capa.Serie, texto},
                                   st);
                               return st;
                           });
}

QString TLancamentoTransferencia::Lancar_InfoCapa(const TEntradaNota& e, const TListaItens& itens,
                                                  const TNotaTransferenciaLancada& nota) {
    QString st;
    const auto info = [&](std::uint8_t tipo, const QString& texto) {
        st = Lancar_InfoTRNINF1(e, nota, tipo, texto);
        return st;
    };
    if (!itens.Vazia()) {
        const TNI_NotaImposto_Item* ultima = itens.Item(itens.Qtde() - 1).NotaImposto.get();
        if (ultima && ultima->ICMSST && ultima->ICMSST->lct_base_icms_st > Currency()) {
            const QString texto = QStringLiteral("BC_ST_CST60=%1;VL_ST_CST60=%2;")
                                      .arg(ultima->ICMSST->lct_base_icms_st.toString(2),
                                           ultima->ICMSST->lct_valor_icms_st.toString(2));
            if (!info(3, texto).isEmpty()) return st;
        }
    }
    if (e.Operacao == OperacoesNota::SaidasFidelidade &&
        !info(2, QString::number(nota.PontosGastos)).isEmpty())
        return st;
    if (e.Operacao == OperacoesNota::SaidasNaoEspecificadas && !e.MovimentaEstoque &&
        !info(5, QStringLiteral("1")).isEmpty())
        return st;
    return QString();
}

QString TLancamentoTransferencia::Lancar_Registro_MovimentacaoItens(const TEntradaNota& e,
                                                                    const TListaItens& itens,
                                                                    const TNotaTransferenciaLancada& nota) {
    log(QStringLiteral("Lancar_Registro_MovimentacaoItens - Inicio"));
    QString status = QStringLiteral("--ERRO DEFAULT");
    struct Final {
        const TLancamentoTransferencia* t;
        const QString* s;
        ~Final() { t->log(QStringLiteral("Lancar_Registro_MovimentacaoItens - Finally: ") + *s); }
    } final{this, &status};
    status = protegido("Lancar_Registro_MovimentacaoItens", Log, [&]() -> QString {
        for (int i = 0; i < itens.Qtde(); ++i) {
            const QString st = Lancar_Item(e, itens, i, nota);
            if (!st.isEmpty()) return st;
        }
        log(QStringLiteral("Lancar_Registro_MovimentacaoItens - Fim"));
        return QString();
    });
    return status;
}

QString TLancamentoTransferencia::Lancar_Item(const TEntradaNota& e, const TListaItens& itens, int i,
                                              const TNotaTransferenciaLancada& nota) {
    const TProdutos_Dig& item = itens.Item(i);
    const int sequencia = i + 1;
    const std::int32_t qtde = item.InfoProduto.Quantidade;
    TReg_ESTLCT2t r;
    static_cast<TReg_ChaveTransf&>(r) = nota.Capa;
    r.Sequencia = sequencia;
    r.Produto = item.Produto.Codigo.toInt();
    r.Quantidade = qtde;
    r.ValorTotal = item.ValorBruto();
    r.PrecoVenda = item.InfoProduto.ValorUnitario;
    r.CMV = item.Produto.PCusto * static_cast<std::int64_t>(qtde);
    r.TipoProduto = item.Produto.TipoProduto;
    r.Laboratorio = item.Produto.Laboratorio;
    r.Tributacao = MapaLinha::textoInteiro(item.Produto.Tributacao);
    QString st;
    transferencia_.Lancar_ItensNota_Fiscal(nota.Capa, r, st);
    if (!st.isEmpty()) return st;
    const bool saidaImobilizado = imobilizadoSaida(e.Operacao, item);
    if (!saidaImobilizado && e.MovimentaEstoque) {
        st = Lancar_Estoque(e, item, itens.Marcas(i), notaEstoque(nota), sequencia,
                            nota.Capa.NaturezaOperacao);
        if (!st.isEmpty()) return st;
    }
    transferencia_.Lancar_InfoImposto_Nota_Fiscal(nota.Capa, impostoDaLinha(nota.Capa, item, sequencia), st);
    if (!st.isEmpty()) return st;
    if (item.InfoExcluirICMS && item.InfoExcluirICMS->Excluido) {
        QString texto;
        item.InfoExcluirICMS->Get_InfoString(texto);
        transferencia_.Lancar_Info_TRNINF2(
            {nota.Capa.FG, nota.Capa.Tipo, nota.Numero, nota.Capa.Serie, sequencia, 1, texto}, st);
        if (!st.isEmpty()) return st;
    }
    if (item.NotaImposto) {
        TNI_ChaveItem chave;
        chave.lct_fg = static_cast<std::int16_t>(nota.Capa.FG);
        chave.lct_base_oper = 2;
        chave.lct_tipo = static_cast<std::int16_t>(TClass_Transferencia::Get_NumTipo(nota.Capa.Tipo));
        chave.lct_nota = nota.Numero;
        chave.lct_serie = nota.Capa.Serie;
        chave.lct_seq = sequencia;
        // A line under another CFOP than the note's (an ST product) keeps it, as its tax row does.
        TTributacaoItem::Gravar_NotaImpostoItem(
            item, chave, TTributacaoItem::CFOP_NotaImpostoItem(item, nota.Capa.NaturezaOperacao), true);
    }
    if (e.Operacao == OperacoesNota::TransferenciaImobilizado) {
        TClass_Patrimonio patrimonio(kCanalPatrimonio);
        patrimonio.Transferir_Patrimonio(item.Produto.Codigo, QString::number(nota.Capa.FGOrigem), st);
        if (!st.isEmpty()) return st;
    }
    if (saidaImobilizado) {
        TClass_Patrimonio patrimonio(kCanalPatrimonio);
        patrimonio.SetItemForaEstabalecimento(r.Produto, true, st);
        if (!st.isEmpty()) return QStringLiteral("Erro em atualizar item do ativo imobilizado: ") + st;
        TReg_PATMOV mov;
        mov.Codigo = r.Produto;
        mov.TipoMov = 2;
        mov.Destinatario =
            nota.Capa.Empresa.rightJustified(4, u'0') + nota.Capa.Cliente.rightJustified(4, u'0');
        mov.Nota = nota.Numero;
        mov.Serie = nota.Capa.Serie;
        mov.Data = e.DataHora.date();
        mov.Motivo = QStringLiteral("OUTRAS SAIDAS NÃO ESPECIFICADAS ATIVO IMOBILIZADO");
        mov.Valor = r.ValorTotal;
        patrimonio.Gravar_PATMOV(mov, st);
        if (!st.isEmpty()) return st;
    }
    return QString();
}

// The line's goods under the key of its note (base operation and kind by document family).
QString TLancamentoTransferencia::Lancar_Estoque(const TEntradaNota& e, const TProdutos_Dig& item,
                                                 const TMarcasItem& marcas, const TNotaEstoque& nota,
                                                 int sequencia, int cfop,
                                                 const TReg_ChaveVenda* vendaOrigem) {
    const bool parteCliente = e.PaginaParte == 0;
    TDocumentoEstoque d;
    d.Operacao = e.Operacao;
    d.Filial = e.FilialLogada;
    d.BaseOper = static_cast<std::uint8_t>(nota.BaseOper);
    d.BaseOperPsico =
        e.Operacao == OperacoesNota::Transferencia ? BaseOperPsi::Transferencia : BaseOperPsi::Perda;
    d.TipoNota = nota.Tipo;
    d.Nota = nota.Numero;
    d.Serie = nota.Serie;
    d.FornecedorLote = e.PaginaParte >= 1 && e.PaginaParte <= 3 ? e.Fornecedor.toInt() : 1;
    d.DataHora = e.DataHora;
    d.Hora = e.Hora;
    d.Vendedor = e.Vendedor;
    d.CliForn = parteCliente ? Codifica_Cliente(e.Empresa, e.Cliente) : e.Fornecedor.rightJustified(5, u'0');
    d.Parte = e.ParteRegistro;
    d.RegistroPsico = e.RegistroPsico;
    d.Farmaceutico = e.Farmaceutico;
    d.VendaOrigem = vendaOrigem;
    TEstoqueLinha estoque(produto_, &venda_);
    estoque.Log = Log;
    return estoque.Lancar_Estoque(d, item, marcas, sequencia, cfop);
}
