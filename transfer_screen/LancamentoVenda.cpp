/*
 * Posts the sale side of a note run (a customer return, an agreement note, or a homologation NF-e,
 * NFC-e or SAT note) inside the run's transaction. Lancar_Registro_MovimentacaoVda builds and
 * writes the header: accounts, number, discount split, taxes through the CalcularImpostos
 * callback, commission, party, manager, payment split, traceability, points queue,
 * returned-quantity blocks and audit row. Lancar_Registro_MovimentacaoItensVenda must come after
 * it on the same header. It first runs Preparar_Retorno and Preparar_Metas, whose members (regime,
 * customer name, targets flags and lists) each line then reads. Lancar_Item writes each line's
 * item, freight, targets, tax rows and records. It hands stock to the TLancamentoTransferencia it
 * was built with, then adjusts PIS/COFINS and fixed assets.
 */
#include "transfer_screen/LancamentoVenda.h"

#include "customers/ClienteCTRL.h"
#include "documents/ListaItens.h"
#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "documents/uClass_ExportaPBM.h"
#include "documents/uClass_MetasTabloide.h"
#include "documents/uClass_Venda_Devolucao.h"
#include "framework/GenericException.h"
#include "framework/UtilDLL_Chaves.h"
#include "framework/UtilDLL_Log.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_Filial.h"
#include "masterdata/uClass_Modalidade.h"
#include "masterdata/uClass_PIS_COFINS.h"
#include "masterdata/uClass_PlanoContas.h"
#include "masterdata/uClass_Vendedor.h"
#include "payments/FullPoints.h"
#include "platform/host/Exception.h"
#include "products/uClass_Patrimonio.h"
#include "tax/ProdutosDig.h"
#include "transfer_screen/ImpostoLinha.h"
#include "transfer_screen/RegrasAntesTransacao.h"
#include "transfer_screen/RegrasComissao.h"
#include "transfer_screen/RegrasProcessar.h"
#include "transfer_screen/TributacaoItem.h"

namespace {

namespace Op = OperacoesNota;
using O = TOperacaoVenda;

// Answer after Numerar_M1 has already shown its own message box; it is non-empty, so the run stops
// as on any failure without showing text twice.
const QString kNoMsg = QStringLiteral("<.NO_MSG.>");
// Channel numbers the helper objects are opened on: numbering objects use 3, branch, seller and
// customer lookups use 2, information and returned-sale reads use 4.
constexpr int kCanalFilial = 2;
constexpr int kCanalNumeracao = 3;
constexpr int kCanalInfo = 4;
constexpr int kCanalFullPoints = 1;
// Information kinds of a note: the returned sale's key, and "does not move stock / traceability".
constexpr int kInfoVendaRetornada = 16;
constexpr int kInfoRastreio = 49;
// Item information kind of the ICMS excluded from the PIS/COFINS base.
constexpr int kInfoExcluirICMS = 21;
// Operation code passed to Lanca_Log for both audit rows this file writes (traceability and
// header).
constexpr int kOperacaoLog = 2;
// The header's further amount that holds the lines' worth in the returned sale.
constexpr size_t kValorOriginalItens = 0;

// Only RetornoCliente counts as a return; every return-only branch below tests through here,
// whatever the note type (M1, D1 or NF-e).
bool isRetorno(int operacao) {
    return operacao == Op::RetornoCliente;
}

// The "--" series is the entry's default (see TEntradaNota), so logs show it as "Padrão" instead
// of the raw dashes.
QString serieLog(const QString& serie) {
    return serie == QLatin1String("--") ? QStringLiteral("Padrão") : serie;
}

// " Via ..." of the log line and audit row: how a customer return was asked for.
QString textoVia(const TEntradaVenda& e) {
    // ModoMRQ600 is tested first, so an entry with both flags set is logged as "Via Nota Avulsa".
    if (e.ModoMRQ600) return QStringLiteral(" Via Nota Avulsa");
    if (e.ModoPrintRetorno) return QStringLiteral(" Via Cancelamento Administrativo");
    return QString();
}

}  // namespace

TLancamentoVenda::TLancamentoVenda(TClass_Venda& venda, TLancamentoTransferencia& estoque)
    : venda_(venda), estoque_(estoque) {}

TLancamentoVenda::~TLancamentoVenda() = default;

void TLancamentoVenda::log(const QString& texto) const {
    if (Log) Log(texto);
}

// Maps the screen's operation and note type to the stored operation by a linear search of a fixed
// table. Example: operation 6 with D1 answers RetornoCliente. With no matching pair it answers
// false and leaves `tipo` as the caller set it.
bool TLancamentoVenda::Tipo_Venda(int operacao, int tipoNota, TOperacaoVenda& tipo) {
    namespace N = RegrasNota;
    struct Linha {
        int operacao, tipoNota;
        O tipo;
    };
    static const Linha tabela[] = {
        {5, N::M1, O::NotaConvenio},       {5, N::NFe, O::NotaConvenioNFe},   {6, N::M1, O::RetornoClienteM1},
        {6, N::D1, O::RetornoCliente},     {6, N::NFe, O::RetornoClienteNFe}, {9, N::NFe, O::HomologacaoNFe},
        {11, N::NFCe, O::HomologacaoNFCe}, {12, N::SAT, O::HomologacaoSAT},
    };
    for (const Linha& l : tabela) {
        if (l.operacao == operacao && l.tipoNota == tipoNota) {
            tipo = l.tipo;
            return true;
        }
    }
    return false;
}

// Spreads a header discount over the lines as one percentage of the gross. Example: discount 10 on
// gross 200 gives 5%, so lines of 100, 60 and 40 get 5.00, 3.00 and 2.00. A zero or negative
// gross, or an empty list, changes nothing and avoids dividing by zero.
void TLancamentoVenda::Ratear_Desconto(TListaItens& itens, Currency desconto, Currency bruto) {
    if (bruto <= Currency() || itens.Qtde() == 0) return;
    const Currency percentual = desconto * Currency::fromInteger(100) / bruto;
    Currency soma;
    for (int i = 0; i < itens.Qtde(); ++i) {
        TProdutos_Dig& item = itens.Item(i);
        item.InfoProduto.PercDesconto = percentual;
        item.InfoProduto.Desconto =
            Arredonda_Casas(2, item.ValorBruto() * percentual / Currency::fromInteger(100));
        soma += item.InfoProduto.Desconto;
    }
    // The last line takes the rounding remainder, so the lines' discounts add up exactly to
    // `desconto` even when the two-place rounding of each share leaves cents over or under.
    TProdutos_Dig& ultimo = itens.Item(itens.Qtde() - 1);
    ultimo.InfoProduto.Desconto += desconto - soma;
}

// ---- numbering ----

QString TLancamentoVenda::Numerar_M1(int filial, const QString& serie, int numeroManuscrito, int& nota) {
    // A series that is not handwritten for the branch takes the next M1 sequence number, and
    // `numeroManuscrito` is ignored.
    TClass_Filial objFilial(kCanalFilial);
    TClass_Venda venda(kCanalNumeracao);
    if (!objFilial.isSerieManuscrita(filial, TTipoSequencia::NFMODUN_S, serie)) {
        nota = venda.Get_SequenciaLcto_NoTransaction(filial, O::VendaFormularioM1, serie, &objFilial, false);
        return QString();
    }
    // A handwritten series needs the number typed on the paper form; zero or negative stops before
    // any sequence is touched.
    if (numeroManuscrito <= 0) return QStringLiteral("Falta informar o número da Nota Fiscal M1 manuscrita");
    nota = venda.Get_SequenciaLcto_NoTransaction(filial, O::VendaFormularioM1, serie, &objFilial, false,
                                                 numeroManuscrito);
    // The sequence answers -1 for that handwritten number on the series; the box shows
    // Mensagem_ManuscritaLancada, and kNoMsg tells the caller not to show more.
    if (nota != -1) return QString();
    Mensagem(0, RegrasAntesTransacao::Mensagem_ManuscritaLancada(numeroManuscrito, serie), 1, 2);
    return kNoMsg;
}

// Builds its own branch and sale objects on the numbering channels and lets the transfer side's
// static method reuse or keep the entry's number in `reservada`.
int TLancamentoVenda::Numerar_NFe(int filial, const QString& serie, TNFeReservada* reservada) {
    TClass_Filial objFilial(kCanalFilial);
    TClass_Venda venda(kCanalNumeracao);
    return TLancamentoTransferencia::Numerar_NFe(venda, objFilial, filial, serie, reservada);
}

QString TLancamentoVenda::Numerar(const TEntradaVenda& e, int& nota) {
    namespace N = RegrasNota;
    // Zeroed first so a failure or an unknown note type never leaves a number from an earlier
    // call.
    nota = 0;
    // Each call builds fresh branch and sale objects on the numbering channels, as Numerar_M1 and
    // Numerar_NFe do.
    const auto proximo = [&](O tipo) {
        TClass_Filial objFilial(kCanalFilial);
        TClass_Venda venda(kCanalNumeracao);
        return venda.Get_SequenciaLcto_NoTransaction(e.FilialLogada, tipo, e.Serie, &objFilial, false);
    };
    switch (e.TipoNota) {
        case N::M1:
            return Numerar_M1(e.FilialLogada, e.Serie, e.NumeroManuscrito, nota);
        case N::D1:
            // D1 is allowed only for a customer return. Other operations raise an exception
            // instead of returning a status, so it leaves through the caller's catch, which logs
            // and rethrows it.
            if (!isRetorno(e.Operacao))
                throw Exception(QStringLiteral("Finalidade \"") + e.TextoOperacao +
                                QStringLiteral("\" não permite lançamento de nota D1"));
            nota = proximo(O::RetornoCliente);
            return QString();
        case N::NFe:
            // Homologation NF-e takes its own homologation sequence and ignores the reserved
            // number. Every other NF-e goes through NFeReservada, so a retried entry on the same
            // series can get its earlier number back.
            nota = e.Operacao == Op::HomologacaoNFe
                       ? TClass_Venda(kCanalNumeracao).Get_SequenciaLctoHomologacaoNFe(e.FilialLogada)
                       : Numerar_NFe(e.FilialLogada, e.Serie, NFeReservada);
            return QString();
        case N::NFCe:
            nota = proximo(O::NFCe);
            return QString();
        case N::SAT:
            nota = proximo(O::SAT);
            return QString();
        // Any other type code, including one the screen does not list, stops the posting with this
        // status.
        default:
            return QStringLiteral("O tipo de nota escolhido não permite este lançamento.");
    }
}

// ---- header ----

void TLancamentoVenda::Preencher_Capa(const TEntradaVenda& e, TOperacaoVenda tipo, int nota, int cfop,
                                      TReg_CapaVenda& c) {
    // Fills the header fields the note type and operation decide; party, seller and title number
    // come later in Preencher_Parte.
    c.FG = e.FilialLogada;
    c.Operacao = tipo;
    c.Nota = nota;
    c.Serie = e.Serie;
    c.DataEmissao = e.DataHora;
    // An empty hour is taken from DataHora, so both always describe the same moment unless the
    // entry gave its own hour.
    c.Hora = e.Hora.isEmpty() ? e.DataHora.time().toString(QStringLiteral("hh:mm:ss")) : e.Hora;
    c.NaturezaOperacao = cfop;
    c.ValorNota = e.ValorNota;
    c.Usuario = e.Usuario;
    // An offline NFC-e homologation note is dated one hour earlier, after Hora has been set,
    // because Atrasar_UmaHora parses that text.
    if (e.Operacao == Op::HomologacaoNFCe && e.HomologacaoNFCeOffline) Atrasar_UmaHora(c);
    // The one discount of the entry lands in the agreement column for agreement notes and in the
    // promotion column for every other operation.
    if (e.Operacao == Op::NotaConvenio)
        c.DescontoConvenio = e.Desconto;
    else
        c.DescontoPromocao = e.Desconto;
}

// Moves Hora back one hour. Example: 14:20:05 becomes 13:20:05. Before 01:00 the date goes back
// one day and the hour is set to 23:00:00, so 00:30:00 becomes 23:00:00 of the day before. An hour
// that does not parse as hh:mm:ss is left as it is.
void TLancamentoVenda::Atrasar_UmaHora(TReg_CapaVenda& c) {
    const QString formato = QStringLiteral("hh:mm:ss");
    const QTime hora = QTime::fromString(c.Hora, formato);
    if (!hora.isValid()) return;
    if (hora < QTime(1, 0)) {
        c.DataEmissao = c.DataEmissao.addDays(-1);
        c.Hora = QStringLiteral("23:00:00");
        return;
    }
    c.Hora = hora.addSecs(-3600).toString(formato);
}

// Adds each line's ValorOriginal from its marks; a total of zero or below answers zero, so the
// header never stores a negative worth.
Currency TLancamentoVenda::Get_TotalValorItens(const TListaItens& itens) {
    Currency total;
    for (int i = 0; i < itens.Qtde(); ++i) total += itens.Marcas(i).ValorOriginal;
    return total > Currency() ? total : Currency();
}

namespace {

// A line as the commission reads it: the item's seller, discount and sale position, and the
// product's rates (table 0 is the promotional table's rate).
RegrasComissao::TItemComissao itemComissao(const TProdutos_Dig& item, const TMarcasItem& marcas) {
    // Builds the commission computation's view of one line; the quantity, unit value and discount
    // percentage come from the line, and the rates come from the product.
    RegrasComissao::TItemComissao c;
    const TReg_ESTCAD& p = item.Produto;
    c.Vendedor = marcas.Vendedor;
    c.Quantidade = item.InfoProduto.Quantidade;
    c.ValorUnitario = item.InfoProduto.ValorUnitario;
    c.Desconto = item.InfoProduto.PercDesconto;
    c.TipoProduto = p.TipoProduto;
    c.SeqOrigem = item.InfoProduto.SeqItemOrigem;
    c.TaxaGeral = p.ComissaoPadrao;
    c.Taxas = {p.ComissaoPadraoPromTabl, p.ComissaoNivel2, p.ComissaoNivel3, p.ComissaoNivel4};
    // The consumer price the marks carry wins when positive; otherwise the product's own PConsumo
    // is used.
    c.Preco = marcas.PrecoConsumo > Currency() ? marcas.PrecoConsumo : p.PConsumo;
    c.Preco2 = p.PrecoLista;
    const QString descricao = item.InfoProduto.Descricao.isEmpty() ? p.Descricao : item.InfoProduto.Descricao;
    // Trimmed again after joining, so an empty presentation or description leaves no stray space.
    c.Texto = (descricao.trimmed() + QLatin1Char(' ') + p.Apresentacao.trimmed()).trimmed();
    return c;
}

}  // namespace

// The commission a customer return takes back, line by line: the returned sale's per unit when the
// return names its sale, else the seller's table. Every line starts from none, so a line never
// keeps what an earlier attempt of the entry computed.
QString TLancamentoVenda::Calcular_Comissao(const TEntradaVenda& e, TListaItens& itens) {
    namespace R = RegrasComissao;
    std::vector<R::TItemComissao> linhas;
    for (int i = 0; i < itens.Qtde(); ++i) {
        itens.Definir_Comissao(i, Currency(), Currency(), QString());
        linhas.push_back(itemComissao(itens.Item(i), itens.Marcas(i)));
    }
    R::TContextoComissao contexto;
    contexto.Operacao = e.Operacao;
    contexto.ModoRetorno = e.ModoPrintRetorno;
    contexto.RetornoSemVenda = e.RetornoSemVenda;
    contexto.ComissaoPromocao = e.ComissaoPromocao;
    contexto.VendedorTela = QString::number(e.Vendedor);
    TClass_Vendedor vendedorTela(kCanalFilial);
    // The seller record is read only for a return with lines; for anything else VendedorTelaIsento
    // keeps the context's default.
    if (isRetorno(e.Operacao) && !itens.Vazia()) {
        // Whether the screen's seller is spared the reduction; a seller that cannot be read is
        // reported by the computation itself.
        QString status;
        TClass_Vendedor leitura(kCanalFilial);
        leitura.Consultar(contexto.VendedorTela, true, QStringLiteral("CÓDIGO DO VENDEDOR"), status);
        TReg_CARVEN registro;
        if (status.isEmpty()) leitura.Get_Registro(registro);
        contexto.VendedorTelaIsento = status.isEmpty() && registro.OpcaoReducaoComissao;
    }
    TClass_Venda vendaOrigem(kCanalInfo);
    R::OrigemComissao origem;
    // Without a named sale the origin stays default-built, and the computation then works from the
    // seller's table, as the method comment says.
    if (e.TemVendaRetornada)
        origem = R::Origem_DaVenda(vendaOrigem, TClass_Venda::Get_ChaveNotaTipo_ByCapa(e.VendaRetornada));
    R::TTotaisComissao totais;
    const QString status = R::Calcular_Comissao(linhas, vendedorTela, contexto, origem, totais, kCanalFilial);
    // On failure the lines keep the zero commission set in the first loop, not a partial result.
    if (!status.isEmpty()) return status;
    // `linhas` was built in list order, so index i here matches line i of the list.
    for (int i = 0; i < itens.Qtde(); ++i) {
        const R::TItemComissao& c = linhas[static_cast<size_t>(i)];
        itens.Definir_Comissao(i, c.Comissao1, c.Comissao2, c.Mensagem);
    }
    return QString();
}

// Seller, payment, customer and agreement of the header, the receivable title number and what the
// lines were worth in the returned sale (kept with the header, which stores no column of it).
QString TLancamentoVenda::Preencher_Parte(const TEntradaVenda& e, const TListaItens& itens,
                                          TReg_CapaVenda& c) {
    // An agreement note carries no seller and customer "0", and returns before modality, title
    // number and original worth are set.
    if (e.Operacao == Op::NotaConvenio) {
        c.Vendedor = 0;
        c.Empresa = e.Empresa;
        c.Cliente = QStringLiteral("0");
        return QString();
    }
    c.Vendedor = e.Vendedor;
    c.ModalidadePgto = 1;
    // An administrative cancellation that is not an avulsa note takes the branch's cash modality;
    // zero or negative means none was found and the posting stops.
    if (e.ModoPrintRetorno && !e.ModoMRQ600) {
        c.ModalidadePgto = TClass_Modalidade(kCanalFilial).Localiza_Modo_Pagamento(e.FilialLogada);
        if (c.ModalidadePgto <= 0) return QStringLiteral("Não foi localizado a modalidade Á vista.");
    }
    c.Cliente = e.Cliente;
    c.Empresa = e.Empresa;
    const QDate emissao = c.DataEmissao.date();
    // The receivable title number is an authenticated key made from the logged and physical
    // branches, the note number, the emission day and month, and the stored type code.
    c.Duplicata =
        Chave_Autenticada_CARCDT(kCanalFilial, e.FilialLogada, e.FilialFisica.toInt(), c.Nota, emissao.day(),
                                 emissao.month(), TClass_Venda::Get_NumTipo(c.Operacao), false);
    // Stored in the header's further amounts, since the header has no column of its own for it.
    c.ValoresAdicionais[kValorOriginalItens] = Get_TotalValorItens(itens);
    return QString();
}

QString TLancamentoVenda::Lancar_Registro_MovimentacaoVda(const TEntradaVenda& e, TListaItens& itens,
                                                          TReg_CapaVenda& capa) {
    // Every status and exception of the body leaves through Protege_ComPrefixo with this prefix.
    return Protege_ComPrefixo(QStringLiteral("Erro em Lancar_Registro_MovimentacaoVda "), [&]() -> QString {
        try {
            log(QStringLiteral("Lancar_Registro_MovimentacaoVda"));
            TClass_Venda::Init_RegistroCapa(capa);
            QString status;
            // Only operations that map to a cash operation look up group and account; the others
            // keep the values Init_RegistroCapa left.
            if (const auto operacao = RegrasProcessar::OperacaoPlanoContas(e.Operacao)) {
                TClass_PlanoContas(1).Get_PlanoContasByOperacao(
                    static_cast<TOperacaoCaixa>(*operacao), e.FilialLogada, capa.Grupo, capa.Conta, status);
                if (!status.isEmpty()) return status;
            }
            int nota = 0;
            // The number is taken before taxes, commission or any write, so a failure here posts
            // nothing.
            if (status = Numerar(e, nota); !status.isEmpty()) return status;
            TOperacaoVenda tipo = capa.Operacao;
            // The answer is ignored: with no table row, the operation stays as Init_RegistroCapa
            // set it.
            Tipo_Venda(e.Operacao, e.TipoNota, tipo);
            // Agreement print mode and returns keep the discounts the lines already carry; only
            // other notes get the header discount spread.
            if (!e.ModoPrintConvenio && !isRetorno(e.Operacao)) Ratear_Desconto(itens, e.Desconto, e.Bruto);
            // The CFOP chosen in the box wins; when it is 0, the one kept from the item lines is
            // used. Example: box 0, items 5102 gives 5102.
            const int cfop = e.CFOPCaixa > 0 ? e.CFOPCaixa : e.CFOPItens;
            // With no callback set, the lines keep the taxes they already have.
            if (CalcularImpostos) {
                if (status = CalcularImpostos(cfop); !status.isEmpty()) return status;
            }
            // Commission is written into the list here, before any line is posted, because
            // itemVenda later copies it from the marks for each returned line.
            if (status = Calcular_Comissao(e, itens); !status.isEmpty()) return status;
            Preencher_Capa(e, tipo, nota, cfop, capa);
            if (status = Preencher_Parte(e, itens, capa); !status.isEmpty()) return status;
            TClass_Vendedor(kCanalFilial).Get_Gerente_Atual(e.FilialLogada, capa.Gerente, status);
            if (!status.isEmpty()) return status;
            // The header is written only after every read that can fail. The payment, traceability
            // and information steps that follow take their keys from `capa`.
            if (status = venda_.Lancar_CapaNota_Fiscal(capa, capa.Entrega); !status.isEmpty()) return status;
            if (status = Lancar_PagamentoContabil(e, capa); !status.isEmpty()) return status;
            if (isRetorno(e.Operacao)) {
                if (status = Lancar_Rastreio(e, capa); !status.isEmpty()) return status;
                Enfileirar_FullPoints(e, capa);
            }
            if (status = Lancar_InfoPBM_Itens(e, itens); !status.isEmpty()) return status;
            // The audit row is written last, so it is written only when every earlier step
            // answered empty.
            Lancar_LogCapa(e, capa);
            return QString();
        } catch (const std::exception& ex) {
            log(QStringLiteral("Lancar_Registro_MovimentacaoVda.Erro: ") + QString::fromUtf8(ex.what()));
            throw;
        }
    });
}

// The accounting payment split of the returned sale, copied to the new note with the sale's
// accounts as the return accounts (no sale: a split of zeros).
QString TLancamentoVenda::Lancar_PagamentoContabil(const TEntradaVenda& e, const TReg_CapaVenda& capa) {
    // Runs only for an administrative cancellation or a header whose modality is 1; other notes
    // write no accounting split.
    if (!e.ModoPrintRetorno && capa.ModalidadePgto != 1) return QString();
    TReg_ESTLCT9v r;
    TClass_Venda::Init_RegistroESTLCT9v(r);
    QString status;
    // With a named sale, its accounting split is copied and the sale's group and account become
    // the return accounts. Otherwise the split stays as Init left it.
    if (e.TemVendaRetornada) {
        TClass_Venda(kCanalInfo)
            .Get_Lanc_Mod_Pag_Contabil(TClass_Venda::Get_ChaveNotaTipo_ByCapa(e.VendaRetornada), r, status);
        if (!status.isEmpty()) return status;
        r.GrupoDevolucao = e.VendaRetornada.Grupo;
        r.ContaDevolucao = e.VendaRetornada.Conta;
    }
    // The copy is re-keyed to the new note before it is written.
    r.Chave = TClass_Venda::Get_ChaveNota_ByCapa(capa);
    venda_.Lancar_ModalidadesPagamentoContabil(r, status);
    return status;
}

// Writes the agreement note's coupon list as information kind 15, only in agreement print mode.
QString TLancamentoVenda::Lancar_InfoECFs_NotaConvenio(const TEntradaVenda& e, const TReg_CapaVenda& capa,
                                                       const QString& texto) {
    constexpr int kInfoCuponsConvenio = 15;
    // The text is cut to 250 characters before trimming; an empty result writes nothing.
    const QString cupons = texto.left(250).trimmed();
    if (!e.ModoPrintConvenio || cupons.isEmpty()) return QString();
    return Gravar_InfoPBM_Capa(capa, kInfoCuponsConvenio, cupons);
}

// Writes one header information block keyed by the note's branch, type code, number and series.
// The information kind is first mapped to its stored operation number.
QString TLancamentoVenda::Gravar_InfoPBM_Capa(const TReg_CapaVenda& capa, int tipo, const QString& texto) {
    TReg_VDAINF1 bloco;
    bloco.FG = capa.FG;
    bloco.Tipo = TClass_Venda::Get_NumTipo(capa.Operacao);
    bloco.Nota = capa.Nota;
    bloco.Serie = capa.Serie;
    bloco.Operacao = TClass_ExportaPBM::Get_VDAINF1_NumOperacao_ByTipoDados(tipo);
    bloco.DataEmissao = capa.DataEmissao;
    bloco.Info = texto;
    QString status;
    TClass_ExportaPBM(kCanalInfo).Gravar_RegistroCapaPBM(bloco, false, status);
    return status;
}

namespace {

// Quantity already returned of the sale item with that sequence, by the loaded kind-4 blocks.
int qtdeDevolvida(const TClass_ExportaPBM& pbm, int sequencia) {
    for (int i = 0; i < pbm.Get_QtdeItens_VdaInf2(); ++i) {
        TReg_VDAINF2 bloco;
        QString status;
        pbm.Get_ItemLista(i, bloco, status);
        if (status.isEmpty() && bloco.Sequencia == sequencia) return bloco.Info.trimmed().toInt();
    }
    return 0;
}

}  // namespace

// Records, on the returned sale's own key, how much of each sale item has been returned so far.
// This runs only for a return that names its sale and is not an avulsa note.
QString TLancamentoVenda::Lancar_InfoPBM_Itens(const TEntradaVenda& e, const TListaItens& itens) {
    if (!isRetorno(e.Operacao) || !e.TemVendaRetornada || e.ModoMRQ600) return QString();
    constexpr int kInfoQtdeDevolvida = 4;
    const TReg_CapaVenda& venda = e.VendaRetornada;
    TClass_ExportaPBM pbm(kCanalInfo);
    TFiltro_PBM filtro;
    TClass_ExportaPBM::Init_Filtro(filtro);
    pbm.Set_Filtro_ByCapaVenda(venda, filtro);
    const int operacao = TClass_ExportaPBM::Get_VDAINF2_NumOperacao_ByTipoDados(kInfoQtdeDevolvida);
    filtro.Operacoes = QString::number(operacao);
    QString status;
    pbm.Carrega_Itens_VdaInf2(filtro, status);
    // "<.EOF.>" only means the sale has no blocks of this kind yet, which is a first return, not a
    // failure.
    if (!status.isEmpty() && status != QLatin1String("<.EOF.>")) return status;
    for (int i = 0; i < itens.Qtde(); ++i) {
        const TProdutos_Dig& item = itens.Item(i);
        const int sequencia = item.InfoProduto.SeqItemOrigem;
        // A line with a negative SeqItemOrigem did not come from the returned sale and gets no
        // block.
        if (sequencia < 0) continue;
        TReg_VDAINF2 bloco;
        bloco.FG = venda.FG;
        bloco.Nota = venda.Nota;
        bloco.Tipo = TClass_Venda::Get_NumTipo(venda.Operacao);
        bloco.Serie = venda.Serie;
        bloco.DataEmissao = venda.DataEmissao;
        bloco.Operacao = operacao;
        bloco.Sequencia = sequencia;
        bloco.Produto = item.Produto.Codigo.toInt();
        // The new total is what the loaded blocks already hold plus this line's quantity. Example:
        // 2 returned before and 1 now gives "3".
        bloco.Info = QString::number(qtdeDevolvida(pbm, sequencia) + item.InfoProduto.Quantidade);
        TClass_ExportaPBM(kCanalInfo).Gravar_RegistroDetalhePBM(bloco, status);
        if (!status.isEmpty()) return status;
    }
    return QString();
}

// A customer return: the returned sale's key in an administrative cancellation, and the
// traceability marker with its log line and audit row.
QString TLancamentoVenda::Lancar_Rastreio(const TEntradaVenda& e, const TReg_CapaVenda& capa) {
    QString status;
    // The returned sale's key is written only in an administrative cancellation that is not an
    // avulsa note and names its sale.
    if (e.ModoPrintRetorno && !e.ModoMRQ600 && e.TemVendaRetornada) {
        status =
            Gravar_InfoPBM_Capa(capa, kInfoVendaRetornada, TClass_Venda::Get_ChaveNota(e.VendaRetornada));
        if (!status.isEmpty()) return status;
    }
    // A return that moves stock and has no traceability flag ends here. A return that does not
    // move stock, or that is traceability-only, gets the marker.
    if (e.MovimentaEstoque && !e.Rastreio) return QString();
    if (status = Gravar_InfoPBM_Capa(capa, kInfoRastreio, QStringLiteral("1")); !status.isEmpty())
        return status;
    QString texto = e.TextoRastreio;
    // With no text given, a return that only skips stock writes the marker without a log line. A
    // traceability return builds its text from the returned sale, for example
    // "SEMRASTREIO;NFg=3;NNm=1200;NTp=...;NSr=1;".
    if (texto.trimmed().isEmpty()) {
        if (!e.Rastreio) return QString();
        const TReg_CapaVenda& v = e.VendaRetornada;
        texto = QStringLiteral("SEMRASTREIO;NFg=%1;NNm=%2;NTp=%3;NSr=%4;")
                    .arg(v.FG)
                    .arg(v.Nota)
                    .arg(static_cast<int>(v.Operacao))
                    .arg(v.Serie);
    }
    // Appended after the text is chosen, so both given and built texts carry the no-stock mark.
    if (!e.MovimentaEstoque) texto += QStringLiteral("NaoMovEst=Chk;");
    log(QStringLiteral("Lancar_Registro_MovimentacaoVda - DevRastreio: ") + texto);
    Lanca_Log(venda_.Canal(), kOperacaoLog, e.Aplicacao, QStringLiteral("LCTO: ") + e.TextoOperacao,
              QStringLiteral("DevRastreio:") + texto);
    return QString();
}

// A return of a customer whose agreement is in the points programme: the note is queued for it
// in the posting's transaction, so a rolled-back posting queues nothing. A handed-in
// return of the sales module is that module's own business.
void TLancamentoVenda::Enfileirar_FullPoints(const TEntradaVenda& e, const TReg_CapaVenda& capa) {
    // Queues the note only when the customer's loyalty software code is 6 and it is not an avulsa
    // note. Because the insert runs inside the posting's transaction, a rollback removes the queue
    // entry too.
    constexpr int kSoftwareFullPoints = 6;
    if (e.SoftwareFidelidade != kSoftwareFullPoints || e.ModoMRQ600) return;
    TFullPointsCTRL fila(kCanalFullPoints);
    // The queue entry names the new note by branch, number, stored type code and series, with the
    // note send type.
    auto* nota = new TFullPoints;
    nota->Filial = capa.FG;
    nota->Nota = capa.Nota;
    nota->Tipo = TClass_Venda::Get_NumTipo(capa.Operacao);
    nota->Serie = capa.Serie;
    nota->TipoEnvio = kFullPointsEnvioNota;
    fila.InsertNew(nota);
}

void TLancamentoVenda::Lancar_LogCapa(const TEntradaVenda& e, const TReg_CapaVenda& capa) {
    // Example of the audit text: "Docto: 1200 Série: Padrão Via Nota Avulsa NMovEst=Chk".
    const QString naoMove = e.MovimentaEstoque ? QString() : QStringLiteral(" NMovEst=Chk");
    const QString docto =
        QStringLiteral("Docto: %1 Série: %2").arg(capa.Nota).arg(serieLog(capa.Serie)) + textoVia(e);
    log(QStringLiteral("Lancar_Registro_MovimentacaoVda.Lanca_Log: LCTO: ") + e.TextoOperacao +
        QStringLiteral(" / ") + docto + QStringLiteral(" #") + naoMove);
    Lanca_Log(venda_.Canal(), kOperacaoLog, e.Aplicacao, QStringLiteral("LCTO: ") + e.TextoOperacao,
              docto + naoMove);
}

// ---- items ----

QString TLancamentoVenda::Lancar_Registro_MovimentacaoItensVenda(const TEntradaVenda& e,
                                                                 const TListaItens& itens,
                                                                 const TReg_CapaVenda& capa) {
    return Protege_ComPrefixo(
        QStringLiteral("Erro em Lancar_Registro_MovimentacaoItensVenda "), [&]() -> QString {
            // The check and Preparar_Retorno run before any line is written. A failure here rolls
            // back the header already posted by the run.
            if (isRetorno(e.Operacao)) {
                // Whoever calls the run, a return note never goes without its lines.
                if (itens.Vazia())
                    return QStringLiteral("Para processar, será necessário informar pelo menos 1 item");
                if (const QString st = Preparar_Retorno(capa); !st.isEmpty()) return st;
            }
            // Called for every note, because it also resets the targets state a previous entry
            // left on this object.
            Preparar_Metas(e, capa);
            // Lines are posted in list order with sequences 1, 2, …; the first failing line stops
            // the rest.
            for (int i = 0; i < itens.Qtde(); ++i) {
                const QString status = Lancar_Item(e, itens, i, capa);
                if (!status.isEmpty()) return status;
            }
            return QString();
        });
}

namespace {

// Builds the stored item row of one line under the new note's key.
TReg_ItemVenda itemVenda(int operacao, const TReg_CapaVenda& capa, const TProdutos_Dig& item,
                         const TMarcasItem& marcas, int sequencia) {
    TReg_ItemVenda r;
    r.FG = capa.FG;
    r.Tipo = TClass_Venda::Get_NumTipo(capa.Operacao);
    r.Nota = capa.Nota;
    r.Serie = capa.Serie;
    r.Sequencia = sequencia;
    r.Produto = item.Produto.Codigo.toInt();
    // A line without its own seller (zero or below) takes the header's seller.
    r.VendedorItem = marcas.Vendedor > 0 ? marcas.Vendedor : capa.Vendedor;
    r.Quantidade = item.InfoProduto.Quantidade;
    r.ValorTotal = item.ValorBruto();
    r.ValorDesconto = Arredonda_Casas(2, item.InfoProduto.Desconto);
    // The percentage is derived from the rounded discount and is computed only for a positive
    // total. Example: total 50 and discount 5 give 10.00.
    if (r.ValorTotal > Currency())
        r.PercDesconto = Arredonda_Casas(2, r.ValorDesconto * Currency::fromInteger(100) / r.ValorTotal);
    r.PrecoUnitario = item.InfoProduto.ValorUnitario;
    // Cost of goods is the product's unit cost times the line quantity.
    r.CMV = item.Produto.PCusto * static_cast<std::int64_t>(r.Quantidade);
    r.TipoProduto = item.Produto.TipoProduto;
    r.Laboratorio = item.Produto.Laboratorio;
    r.Tributacao = QString::number(item.Produto.Tributacao);
    r.Descricao = item.InfoProduto.Descricao.isEmpty() ? item.Produto.Descricao : item.InfoProduto.Descricao;
    r.GrupoPrincipal = item.InfoProduto.GrupoPrincipal;
    r.CodigoBarras = item.Produto.CodBarra;
    if (isRetorno(operacao)) {
        // The commission the return takes back; a returned line carries no offer-coverage
        // discount of its own.
        r.Comissao = marcas.Comissao;
        r.ComissaoOriginal = marcas.ComissaoOriginal;
        r.ReducaoComissao = marcas.ReducaoComissao;
        TClass_Venda::Limpa_DescontoCO(r.DescontoCO);
    }
    return r;
}

// Builds the line's tax row from the line's computed taxes; the ISS value is added only when the
// line has a service tax part.
TReg_ESTLCT3v impostoVenda(const TReg_CapaVenda& capa, const TProdutos_Dig& item, int sequencia) {
    TReg_ESTLCT3v r;
    r.Chave = TClass_Venda::Get_ChaveNota_ByCapa(capa);
    r.Sequencia = sequencia;
    ImpostoLinha::Preencher(item, r);
    if (item.NotaImposto && item.NotaImposto->ServicoISS)
        r.ValorISS = item.NotaImposto->ServicoISS->lct_valor_issqn;
    return r;
}

}  // namespace

QString TLancamentoVenda::Lancar_Item(const TEntradaVenda& e, const TListaItens& itens, int i,
                                      const TReg_CapaVenda& capa) {
    const TProdutos_Dig& item = itens.Item(i);
    const TMarcasItem& marcas = itens.Marcas(i);
    const int seq = i + 1;
    const TReg_ItemVenda r = itemVenda(e.Operacao, capa, item, marcas, seq);
    // RetornoParcial and ModoPrintRetorno are passed negated as the writer's flags; the row itself
    // is the same in every case.
    QString st = venda_.Lancar_ItensNota_Fiscal(capa, r, !e.RetornoParcial, true, !e.ModoPrintRetorno);
    if (!st.isEmpty()) return st;
    // A separate freight row is written only for a returned line with positive freight when
    // freight is not taxed.
    if (isRetorno(e.Operacao) && marcas.Frete > Currency() && !e.TributaFrete) {
        TReg_ESTLCT7v frete;
        TClass_Venda::Init_RegistroESTLCT7v(frete);
        frete.Chave = TClass_Venda::Get_ChaveNota_ByCapa(capa);
        frete.Sequencia = seq;
        frete.Frete = marcas.Frete;
        venda_.Lancar_ValorFrete_ItemVenda(frete, st);
        if (!st.isEmpty()) return st;
    }
    if (st = Lancar_Metas(e, r, capa); !st.isEmpty()) return st;
    if (st = venda_.Lancar_InfoImposto_ItemNF(capa, impostoVenda(capa, item, seq)); !st.isEmpty()) return st;
    // Writes the ICMS excluded from the PIS/COFINS base as an item information block, only when
    // the line marks it excluded.
    if (item.InfoExcluirICMS && item.InfoExcluirICMS->Excluido) {
        TReg_VDAINF2 bloco;
        bloco.FG = capa.FG;
        bloco.Nota = capa.Nota;
        bloco.Tipo = r.Tipo;
        bloco.Serie = capa.Serie;
        bloco.DataEmissao = capa.DataEmissao;
        bloco.Operacao = TClass_ExportaPBM::Get_VDAINF2_NumOperacao_ByTipoDados(kInfoExcluirICMS);
        bloco.Sequencia = seq;
        bloco.Produto = r.Produto;
        item.InfoExcluirICMS->Get_InfoString(bloco.Info);
        TClass_ExportaPBM(kCanalInfo).Gravar_RegistroDetalhePBM(bloco, st);
        if (!st.isEmpty()) return st;
    }
    // The tax record is keyed with base operation 0, the sale side, as the stock call below is.
    if (item.NotaImposto) {
        TNI_ChaveItem chave;
        chave.lct_fg = static_cast<std::int16_t>(capa.FG);
        chave.lct_base_oper = 0;
        chave.lct_tipo = static_cast<std::int16_t>(r.Tipo);
        chave.lct_nota = capa.Nota;
        chave.lct_serie = capa.Serie;
        chave.lct_seq = seq;
        // A line keeps its own CFOP (a return chosen from a sale gives each line its sale item's), as
        // its tax row does; the note's stands only for a line without one.
        TTributacaoItem::Gravar_NotaImpostoItem(
            item, chave, TTributacaoItem::CFOP_NotaImpostoItem(item, capa.NaturezaOperacao), true);
    }
    // Stock moves for agreement notes and for returns that move stock without traceability; every
    // other note posts no stock.
    const bool moveEstoque =
        e.Operacao == Op::NotaConvenio || (isRetorno(e.Operacao) && e.MovimentaEstoque && !e.Rastreio);
    if (moveEstoque) {
        st =
            estoque_.Lancar_Estoque(e, item, marcas, TNotaEstoque{0, r.Tipo, capa.Nota, capa.Serie}, seq,
                                    capa.NaturezaOperacao, e.TemVendaRetornada ? &e.VendaRetornada : nullptr);
        if (!st.isEmpty()) return st;
    }
    // The PIS/COFINS adjustment and the fixed-asset return run last; each is a no-op except for
    // the returns they handle.
    if (st = Lancar_AjustePISCOFINS(e, item, r, capa); !st.isEmpty()) return st;
    return Lancar_RetornoPatrimonio(e, item, capa);
}

// A return belongs to a registered customer: without one nothing may be posted, and the run rolls
// the header back with the lines (a return note without items must never be committed). The
// branch's tax regime decides whether the lines adjust the sale's PIS/COFINS.
QString TLancamentoVenda::Preparar_Retorno(const TReg_CapaVenda& capa) {
    QString st;
    TClass_Filial filial(kCanalFilial);
    // Reads the branch by the header's branch code; a failed read stops the lines before any is
    // written.
    filial.Consultar(QString::number(capa.FG), st);
    if (!st.isEmpty()) return st;
    TReg_SCFEMP registro;
    filial.Get_Registro(registro);
    // Kept on the object for Lancar_AjustePISCOFINS, which reads it on every line.
    regimePISCOFINS_ = TClass_PIS_COFINS::Get_RegimePISCOFINS(registro.Enquadramento);
    bool numero = false;
    const std::int64_t codigo = capa.Cliente.trimmed().toLongLong(&numero);
    std::shared_ptr<TCliente> cliente;
    // The customer code must parse as a whole number above zero; otherwise no lookup is made and
    // the return fails as customer not found.
    if (numero && codigo > 0) {
        TClienteCTRL clientes(kCanalFilial, false);
        auto chave = std::make_shared<TKeyCliente>();
        chave->SetCodigo(codigo);
        cliente = clientes.Retrieve(chave);
    }
    if (!cliente) return QStringLiteral("Cliente não localizado");
    // Kept for the adjustment history written per line.
    nomeCliente_ = cliente->GetNome();
    return QString();
}

// A return counts in the sales targets of databases that keep them, unless it is the sales module's
// promotion return; its note goes into the targets' history when a line belongs to a promotional
// list in force (the returned sale's lines in an administrative cancellation).
void TLancamentoVenda::Preparar_Metas(const TEntradaVenda& e, const TReg_CapaVenda& capa) {
    // Recomputed on every run, so flags and lists from an earlier note never carry over.
    metas_ = isRetorno(e.Operacao) && !e.ModoMRQ600 && Versao_Minima_Atendida(QStringLiteral("142.2"));
    contaMetas_ = false;
    listasMetas_.clear();
    if (!metas_) return;
    TClass_MetasTabloide metas(kCanalFilial);
    // Without the targets' initial processing, metas_ stays true but contaMetas_ false, so lines
    // still go to the day's sales but not to the history.
    if (!metas.Processamento_Inicial_Executado()) return;
    // An administrative cancellation that names its sale checks the sale's lines; any other return
    // checks its own header.
    const TReg_ChaveNotaTipo chave = TClass_Venda::Get_ChaveNotaTipo_ByCapa(
        e.ModoPrintRetorno && e.TemVendaRetornada ? e.VendaRetornada : capa);
    QStringList itensNota;
    contaMetas_ = metas.CanLancar_Nota_MTATABLHIS(itensNota, true, chave, true, listasMetas_);
}

// A line's share of the targets: the history when the note counts, and the day's sales.
QString TLancamentoVenda::Lancar_Metas(const TEntradaVenda& e, const TReg_ItemVenda& r,
                                       const TReg_CapaVenda& capa) {
    // A traceability return never touches the targets.
    if (!metas_ || e.Rastreio) return QString();
    TClass_MetasTabloide metas(kCanalFilial);
    QString st;
    // The history row is written only when Preparar_Metas found a promotional list in force; the
    // day's sales row is written for every line either way.
    if (contaMetas_) {
        metas.Lancar_Nota_MTATABLHIS(capa, r, listasMetas_, st);
        if (!st.isEmpty()) return st;
    }
    metas.Lancar_MTAHISTVDA(capa, r, false, st);
    return st;
}

// The PIS/COFINS a returned line gives back of its sale, as an adjustment row of the return. Only
// the two contribution regimes the row knows (0 and 1) adjust, and only a return that names its
// sale: without one there is nothing to take the values from.
QString TLancamentoVenda::Lancar_AjustePISCOFINS(const TEntradaVenda& e, const TProdutos_Dig& item,
                                                 const TReg_ItemVenda& r, const TReg_CapaVenda& capa) {
    // Regimes 2 and up, entries marked to skip, avulsa notes, returns without a named sale, and
    // databases below the minimum version all skip the adjustment.
    if (!isRetorno(e.Operacao) || regimePISCOFINS_ >= 2 || e.SemAjustePISCOFINS || e.ModoMRQ600 ||
        !e.TemVendaRetornada || !Versao_Minima_Atendida(QStringLiteral("138.5")))
        return QString();
    // Created on the first adjusted line and kept on the object for later lines and runs.
    if (!devolucao_) devolucao_ = std::make_unique<TDevolucaoPISCOFINS>(kCanalInfo);
    TReg_ESTLCT4v a;
    a.FG = capa.FG;
    a.Operacao = capa.Operacao;
    a.Nota = capa.Nota;
    a.Serie = capa.Serie;
    a.Sequencia = r.Sequencia;
    a.TipoContribuicao = static_cast<std::uint8_t>(regimePISCOFINS_);
    a.Historico = a.DescricaoAjuste = TDevolucaoPISCOFINS::Historico(e.VendaRetornada, nomeCliente_, capa);
    a.DataAjuste = capa.DataEmissao.date();
    a.Produto = r.Produto;
    // The line's own posting CFOP wins; without a tax record or CFOP the header's nature is used.
    a.CFOP = item.NotaImposto && item.NotaImposto->CFOP ? item.NotaImposto->CFOP->lct_cfop_lcto
                                                        : capa.NaturezaOperacao;
    // The returned item is named by product, its sequence in the sale and the quantity taken back,
    // which the values are computed from.
    const TItemDevolvido devolvido{r.Produto, item.InfoProduto.SeqItemOrigem, r.Quantidade};
    QString st = devolucao_->Get_Valores_Devolucao_PIS_COFINS_BY_NF_Origem(e.VendaRetornada, devolvido, a);
    // Failures are prefixed with the step's name so the run's message tells which of the two calls
    // failed.
    if (!st.isEmpty()) return QStringLiteral("<Get_Valores_Devolucao_PIS_COFINS_BY_NF_Origem> : ") + st;
    venda_.Gravar_ESTLCT4v(a, st);
    if (!st.isEmpty()) return QStringLiteral("<Gravar_ESTLCT4v> : ") + st;
    return QString();
}

// A returned fixed asset: its movement out goes and it belongs to the branch again.
QString TLancamentoVenda::Lancar_RetornoPatrimonio(const TEntradaVenda& e, const TProdutos_Dig& item,
                                                   const TReg_CapaVenda& capa) {
    // Only lines of main group 15 are fixed assets. Skipped for non-returns, entries marked to
    // skip, and avulsa notes.
    constexpr std::uint8_t kGrupoImobilizado = 15;
    if (!isRetorno(e.Operacao) || item.InfoProduto.GrupoPrincipal != kGrupoImobilizado ||
        e.SemRetornoPatrimonio || e.ModoMRQ600)
        return QString();
    const QString codigo = item.Produto.Codigo.trimmed();
    TClass_Patrimonio patrimonio(kCanalInfo);
    QString st;
    // The asset's movement is removed first, and only if that succeeds is it transferred back to
    // the note's branch.
    patrimonio.Excluir_PATMOV(codigo, st);
    if (!st.isEmpty()) return st;
    patrimonio.Transferir_Patrimonio(codigo, QString::number(capa.FG), st);
    return st;
}
