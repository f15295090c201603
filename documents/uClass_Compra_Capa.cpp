// Entry notes: the counters of the notes a branch numbers itself, the header validation and posting
// (estlct1c with estlct4c, the central-server lock check, the KV7 and accounting pendencies) and the
// header read back. Nothing here begins or ends a transaction: the caller's transaction holds the
// counter rows and undoes everything on failure.
#include "documents/uClass_Compra.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "masterdata/uClass_Filial.h"
#include "masterdata/uClass_NSUKV7.h"
#include "masterdata/uClass_Nsu_Contabil.h"
#include "platform/host/dk_cmyf.h"

namespace {

using C = TOperacaoCompra;

// Passed as the first argument of the accounting pendency that Lancar_PendenciasCapa adds for each
// header whose kind has accounting pendencies.
constexpr int kPendenciaContabil = 200;
// Largest note number the header check accepts: 999999999 passes, 1000000000 is refused with the
// nine-character message.
constexpr int kMaiorNota = 999999999;

// Message of a missing field; the label "NOTA" gives "Falta informar NOTA".
QString faltaInformar(const QString& rotulo) {
    return QStringLiteral("Falta informar %1").arg(rotulo);
}

// Table and column of one counter; both are literals spliced into the SQL text, never bound as
// values.
struct Contador {
    const char* tabela;
    const char* coluna;
};

// The counter of a kind that the branch numbers itself (kind 15 apart: the branch series).
Contador contadorDe(C tipo) {
    // Kinds that share a column share one sequence: the three transfer-related kinds all draw from
    // seq_ult_requisicao, and both Mod01 kinds from seq_ult_nota_mu in scfseq instead of scfseq2.
    // PercasVctoRICMSSP is handled by the callers before reaching here; any other kind throws, and
    // the callers' Protege turns that into their error.
    switch (tipo) {
        case C::CompraPorTransf:
        case C::PreCompraPorTransf:
        case C::PreCompraPedidoCpr:
            return {"scfseq2", "seq_ult_requisicao"};
        case C::AjusteEntrada:
            return {"scfseq2", "seq_ult_ajuste_entrada"};
        case C::Perdas:
            return {"scfseq2", "seq_ult_percas_vcto"};
        case C::Bonificacao:
            return {"scfseq2", "seq_ult_bonificacao"};
        case C::DevMerc:
            return {"scfseq2", "seq_ult_dev_mercadoria"};
        case C::DevMercMod01:
        case C::PerdasMod01:
            return {"scfseq", "seq_ult_nota_mu"};
        default:
            throw Exception(QStringLiteral("Operação %1 sem contador de lançamento")
                                .arg(TClass_Compra::Get_NomeTipo(tipo)));
    }
}

// Key of the branch's LCTOMNLSP_S series, read and written through filial_ by both counter
// methods.
TReg_ChaveSEQ3 serieRICMS(int filial) {
    return {filial, TTipoSequencia::LCTOMNLSP_S, QString()};
}

// The key values of a note in the pendency queues.
QStringList chavesPendencia(const TReg_ESTLCT1c& capa, int numTipo, const QString& serie) {
    // Column=value texts of the pendency key. The series is appended exactly as passed, so the
    // caller decides the quoting: the KV7 pendency gets the formatted series bare, the accounting
    // one gets capa.Serie in single quotes. FG 3, type 7, note 1500, supplier 42, series 1 give
    // "lct_fg=3", "lct_tipo=7", "lct_nota=1500", "lct_cod_forn=42", "lct_serie=1".
    return {QStringLiteral("lct_fg=%1").arg(capa.FG), QStringLiteral("lct_tipo=%1").arg(numTipo),
            QStringLiteral("lct_nota=%1").arg(capa.Nota),
            QStringLiteral("lct_cod_forn=%1").arg(capa.Fornecedor), QStringLiteral("lct_serie=") + serie};
}

// The key columns of the header's two tables.
MapaLinha::Linha chaveCapa(const char* tabela, const TReg_ESTLCT1c& capa, int numTipo, const QString& serie) {
    // Both tables get the same five key columns, with the numeric type code rather than the kind,
    // so an estlct4c row pairs with its estlct1c row through Get_JoinChavePrimaria.
    MapaLinha::Linha l{QLatin1String(tabela)};
    l.inteiro("lct_fg", "fg", capa.FG)
        .inteiro("lct_tipo", "tipo", numTipo)
        .inteiro("lct_nota", "nota", capa.Nota)
        .inteiro("lct_cod_forn", "cod_forn", capa.Fornecedor)
        .texto("lct_serie", "serie", serie);
    return l;
}

// The header's columns kept as the record holds them, in its two tables; a number that is not one
// reads as 0, and the estlct4c columns of a note posted without that row as their defaults.
using MapaLinha::Forma;
using MapaLinha::SeNaoNumero;
using CapaC = TReg_ESTLCT1c;
// Conversion given to lct_chave_nfe in kCapa4c, so surrounding blanks of the NF-e key are dropped.
QString aparada(const QString& texto) {
    return texto.trimmed();
}
// Columns written by linhaESTLCT1c and read back by Preencher_RegistroCapa through the same table,
// so adding a field here covers both directions. A value that is not a number reads as 0;
// IndiceFornecedor therefore reads 0, not its record default of -1. ValorIPI alone is Dec4.
const MapaLinha::Tabela<CapaC> kCapa1c{
    "estlct1c",
    {{"lct_nat_oper", "nat_oper", Forma::Inteiro, &CapaC::NaturezaOperacao, SeNaoNumero{0}},
     {"lct_vlr_nota", "vlr_nota", Forma::Dec2, &CapaC::ValorNota, SeNaoNumero{0}},
     {"lct_base_icm", "base_icm", Forma::Dec2, &CapaC::BaseICMS, SeNaoNumero{0}},
     {"lct_per_icm", "per_icm", Forma::Dec2, &CapaC::PercICMS, SeNaoNumero{0}},
     {"lct_base_icm_ret", "base_icm_ret", Forma::Dec2, &CapaC::BaseICMSRetido, SeNaoNumero{0}},
     {"lct_vlr_ipi", "vlr_ipi", Forma::Dec4, &CapaC::ValorIPI, SeNaoNumero{0}},
     {"lct_vlr_repasse", "vlr_repasse", Forma::Dec2, &CapaC::ValorRepasse, SeNaoNumero{0}},
     {"lct_vlr_isento", "vlr_isento", Forma::Dec2, &CapaC::ValorIsento, SeNaoNumero{0}},
     {"lct_mod_pgto", "mod_pgto", Forma::Inteiro, &CapaC::ModalidadePgto, SeNaoNumero{0}},
     {"lct_duplicata", "duplicata", Forma::Texto, &CapaC::Duplicata},
     {"lct_usuario", "usuario", Forma::Texto, &CapaC::Usuario},
     {"lct_hora", "hora", Forma::Texto, &CapaC::Hora},
     {"lct_grupo", "grupo", Forma::Inteiro, &CapaC::Grupo, SeNaoNumero{0}},
     {"lct_conta", "conta", Forma::Inteiro, &CapaC::Conta, SeNaoNumero{0}},
     {"lct_td", "td", Forma::Inteiro, &CapaC::TD, SeNaoNumero{0}},
     {"lct_cancelada", "cancelada", Forma::Flag01, &CapaC::Cancelada},
     {"lct_vlr_itens", "vlr_itens", Forma::Dec2, &CapaC::ValorItens, SeNaoNumero{0}},
     {"lct_fg_orig", "fg_orig", Forma::Inteiro, &CapaC::FGOrigem, SeNaoNumero{0}},
     {"lct_todos_zarivovdos", "todos", Forma::Flag01, &CapaC::TodosConectados},
     {"lct_conferido", "conferido", Forma::Inteiro, &CapaC::Conferido, SeNaoNumero{0}},
     {"lct_idx_forn", "idx_forn", Forma::Inteiro, &CapaC::IndiceFornecedor, SeNaoNumero{0}},
     {"lct_modelo", "modelo", Forma::Texto, &CapaC::Modelo},
     {"lct_dt_emissao", "dt_emissao", Forma::Data, &CapaC::DataLancamento},
     {"lct_dt_emissao_nf", "dt_emissao_nf", Forma::Data, &CapaC::DataEmissaoNF}}};
// The header's columns that are read as stored but written otherwise: the key, the ICMS values
// written with their funds, the discount with the relief, and the two later dates.
const MapaLinha::Tabela<CapaC> kCapa1cLida{
    "estlct1c",
    {{"lct_fg", "fg", Forma::Inteiro, &CapaC::FG, SeNaoNumero{0}},
     {"lct_nota", "nota", Forma::Inteiro, &CapaC::Nota, SeNaoNumero{0}},
     {"lct_cod_forn", "cod_forn", Forma::Inteiro, &CapaC::Fornecedor, SeNaoNumero{0}},
     {"lct_desconto", "desconto", Forma::Dec2, &CapaC::Desconto, SeNaoNumero{0}},
     {"lct_vlr_icm", "vlr_icm", Forma::Dec2, &CapaC::ValorICMS, SeNaoNumero{0}},
     {"lct_vlr_icm_ret", "vlr_icm_ret", Forma::Dec2, &CapaC::ValorICMSRetido, SeNaoNumero{0}},
     {"lct_dt_cancel", "dt_cancel", Forma::Data, &CapaC::DataCancelamento},
     {"lct_data_escrituracao", "data_escrituracao", Forma::Data, &CapaC::DataEscrituracao}}};
// The -1 defaults of DespesasFinanceiras, LP, DesoneracaoTotalNF and OrigemLcto mark a header read
// without those values; Preencher_RegistroCapa then fetches the expenses and the lp code from
// cprinf1. TipoFrete is absent because it is converted on both sides.
const MapaLinha::Tabela<CapaC> kCapa4c{
    "estlct4c",
    {{"lct_vlr_despesas_acessorias", "despesas_acessorias", Forma::Dec2, &CapaC::DespesasAcessorias,
      SeNaoNumero{0}},
     {"lct_vlr_frete", "vlr_frete", Forma::Dec2, &CapaC::ValorFrete, SeNaoNumero{0}},
     {"lct_vlr_seguro", "vlr_seguro", Forma::Dec2, &CapaC::ValorSeguro, SeNaoNumero{0}},
     {"lct_vlr_servico", "vlr_servico", Forma::Dec2, &CapaC::ValorServico, SeNaoNumero{0}},
     {"lct_vlr_despesas_financeiras", "despesas_financeiras", Forma::Dec2, &CapaC::DespesasFinanceiras,
      SeNaoNumero{-1}},
     {"lct_lp", "lp", Forma::Inteiro, &CapaC::LP, SeNaoNumero{-1}},
     {"lct_chave_nfe", "chave_nfe", Forma::Texto, &CapaC::ChaveNFe, aparada},
     {"lct_desoneracao_total_nf", "desoneracao_total_nf", Forma::Inteiro, &CapaC::DesoneracaoTotalNF,
      SeNaoNumero{-1}},
     {"lct_origem_lcto", "origem_lcto", Forma::Inteiro, &CapaC::OrigemLcto, SeNaoNumero{-1}},
     {"lct_bc_icms_total", "bc_icms_total", Forma::Dec2, &CapaC::BCICMSTotal, SeNaoNumero{0}},
     {"lct_vlr_icms_total", "vlr_icms_total", Forma::Dec2, &CapaC::ValorICMSTotal, SeNaoNumero{0}},
     {"lct_vlr_total_desoneracao", "vlr_total_desoneracao", Forma::Dec2, &CapaC::ValorTotalDesoneracao,
      SeNaoNumero{0}},
     {"lct_bc_fcp_total", "bc_fcp_total", Forma::Dec2, &CapaC::BCFCPTotal, SeNaoNumero{0}},
     {"lct_fcp_total", "fcp_total", Forma::Dec2, &CapaC::FCPTotal, SeNaoNumero{0}},
     {"lct_fcp_st_total", "fcp_st_total", Forma::Dec2, &CapaC::FCPSTTotal, SeNaoNumero{0}},
     {"lct_bc_icms_st_retido_ant", "bc_icms_st_retido_ant", Forma::Dec2, &CapaC::BCICMSSTRetidoAnt,
      SeNaoNumero{0}},
     {"lct_icms_st_retido_ant", "icms_st_retido_ant", Forma::Dec2, &CapaC::ICMSSTRetidoAnt, SeNaoNumero{0}},
     {"lct_bc_fcp_st_total_retido_ant", "bc_fcp_st_retido_ant", Forma::Dec2, &CapaC::BCFCPSTRetidoAnt,
      SeNaoNumero{0}},
     {"lct_fcp_st_retido_ant", "fcp_st_retido_ant", Forma::Dec2, &CapaC::FCPSTRetidoAnt, SeNaoNumero{0}},
     {"lct_vlr_total_bruto_prod", "vlr_total_bruto_prod", Forma::Dec2, &CapaC::ValorTotalBrutoProd,
      SeNaoNumero{0}},
     {"lct_vlr_imposto_importacao", "vlr_imposto_importacao", Forma::Dec2, &CapaC::ValorImpostoImportacao,
      SeNaoNumero{0}},
     {"lct_vlr_total_ipi", "vlr_total_ipi", Forma::Dec2, &CapaC::ValorTotalIPI, SeNaoNumero{0}},
     {"lct_vlr_ipi_devolvido", "vlr_ipi_devolvido", Forma::Dec2, &CapaC::ValorIPIDevolvido, SeNaoNumero{0}},
     {"lct_info_complementar", "info_complementar", Forma::TextoLongo, &CapaC::InfoComplementar}}};

// The estlct1c row: the ICMS values with their funds, the discount with the relief when asked.
MapaLinha::Linha linhaESTLCT1c(const TReg_ESTLCT1c& capa, int numTipo, const QString& serie,
                               bool desoneracaoNoDesconto) {
    // Key first, then the plain columns, then the derived ones, which are why kCapa1cLida reads
    // them separately.
    MapaLinha::Linha l = chaveCapa("estlct1c", capa, numTipo, serie);
    MapaLinha::acrescenta(l, kCapa1c, capa);
    // Stored sums are not split on reading: ValorICMS 100 with FCPTotal 5 writes lct_vlr_icm 105,
    // and reading gives ValorICMS 105. The accessory expenses go to lct_despesas as well as to
    // estlct4c; the bookkeeping date keeps only its date part.
    l.decimal("lct_vlr_icm", "vlr_icm", capa.ValorICMS + capa.FCPTotal)
        .decimal("lct_vlr_icm_ret", "vlr_icm_ret", capa.ValorICMSRetido + capa.FCPSTTotal)
        .decimal("lct_despesas", "despesas", capa.DespesasAcessorias)
        .data("lct_dt_cancel", "dt_cancel", capa.DataCancelamento)
        .decimal("lct_desconto", "desconto",
                 desoneracaoNoDesconto ? capa.Desconto + capa.ValorTotalDesoneracao : capa.Desconto)
        .data("lct_data_escrituracao", "data_escrituracao", capa.DataEscrituracao.date());
    return l;
}

MapaLinha::Linha linhaESTLCT4c(const TReg_ESTLCT1c& capa, int numTipo, const QString& serie) {
    MapaLinha::Linha l = chaveCapa("estlct4c", capa, numTipo, serie);
    MapaLinha::acrescenta(l, kCapa4c, capa);
    // Stored as the NF-e code: TipoFrete 3 stays 3, TipoFrete 7 becomes 9, and reading 9 back
    // through Get_ModalidadeFrete_ByCodigo gives 5.
    l.inteiro("lct_tipo_frete", "tipo_frete", TClass_Compra::Get_ModalidadeFrete(capa.TipoFrete));
    return l;
}

}  // namespace

// ---- counters -----------------------------------------------------------------------------------

int TClass_Compra::Get_SequenciaLcto(int filial, TOperacaoCompra tipo) {
    return Protege(QStringLiteral("Get_SequenciaLcto"), [&]() -> int {
        // The branch series is read through filial_ with false as its second argument; a result
        // below 1, such as 0, is returned as 1.
        if (tipo == C::PercasVctoRICMSSP) {
            const int numero = filial_->Get_SeqProxNF(serieRICMS(filial), false);
            return numero < 1 ? 1 : numero;
        }
        // Throws for a kind without a counter before any SQL is sent.
        const Contador c = contadorDe(tipo);
        // The row is made to exist (or locked when it does) before the locking read: a locking read
        // of a missing row locks only the gap, and two terminals creating the row would deadlock.
        Envia_SQL(QStringLiteral("insert into %1 (seq_fg) values (:fg) on duplicate key update seq_fg=seq_fg")
                      .arg(QLatin1String(c.tabela)));
        // Binds the branch to :fg of the statement just sent; each bind must follow its Envia_SQL.
        MapaLinha::Valores(Canal()).inteiro(filial);
        Exec_SQL(Canal(), EXEC_EXECUTAR);
        Envia_SQL(QStringLiteral("select %1 from %2 where seq_fg=:fg for update")
                      .arg(QLatin1String(c.coluna), QLatin1String(c.tabela)));
        MapaLinha::Valores(Canal()).inteiro(filial);
        Exec_SQL(Canal(), EXEC_ABRIR);
        // Only reached if the row vanished between the insert and the read; the counter then
        // starts at 1.
        if (Exec_SQL(Canal(), EXEC_EOF)) return 1;
        // An empty column reads 1 and anything below 1 is raised to 1: stored 0 gives 1, stored 57
        // gives 57.
        const int numero = LeituraCampos::InteiroVazio(Canal(), QLatin1String(c.coluna), 1);
        return numero < 1 ? 1 : numero;
    });
}

void TClass_Compra::Set_SequenciaLcto(int filial, TOperacaoCompra tipo, QString& status, int numero) {
    // Stays the default error unless every step runs, so an exception inside Protege leaves it
    // set.
    status = Status::kErroDefault;
    Protege(QStringLiteral("Set_SequenciaLcto"), [&] {
        if (tipo == C::PercasVctoRICMSSP) {
            QString st;
            // The series result in st is not copied to status; status is cleared below either way.
            filial_->Set_SeqProxNF(serieRICMS(filial), numero, st);
        } else {
            const Contador c = contadorDe(tipo);
            MapaLinha::Linha l{QLatin1String(c.tabela)};
            // seq_fg is marked as the key, so the update targets the branch's row and sets only
            // the kind's column to numero.
            l.inteiro("seq_fg", "fg", filial).chave().inteiro(QLatin1String(c.coluna), "ultimo", numero);
            l.atualiza(Canal());
            // A branch without its row: storing nothing would hand the same number out again.
            if (Get_LastColunas_Afetadas(Canal()) == 0) l.insere(Canal());
        }
        status.clear();
    });
}

// ---- header -------------------------------------------------------------------------------------

QString TClass_Compra::Valida_InformacaoCapa(const TReg_ESTLCT1c& capa) const {
    // Checks run in this order and the first failure is the only message returned; "" means the
    // header may be posted.
    return Protege(QStringLiteral("Valida_InformacaoCapa"), [&]() -> QString {
        if (capa.FG <= 0) return faltaInformar(QStringLiteral("FILIAL"));
        if (capa.Nota <= 0) return faltaInformar(QStringLiteral("NOTA"));
        if (capa.Serie.trimmed().isEmpty()) return faltaInformar(QStringLiteral("SÉRIE DA NOTA"));
        if (capa.FGOrigem < 1) return faltaInformar(QStringLiteral("FILIAL ORIGEM"));
        // A note number above nine digits cannot be posted even when every other field is filled.
        if (capa.Nota > kMaiorNota) return QStringLiteral("Número da nota está maior que 9 caracteres");
        const bool entradaICMS = capa.Tipo == C::EntradaICMSMod01 || capa.Tipo == C::EntradaICMSNFe;
        // The two ICMS entry kinds may be posted with a zero or negative note value; every other
        // kind needs a positive one.
        if (capa.ValorNota <= Currency() && !entradaICMS)
            return faltaInformar(QStringLiteral("VALOR DA NOTA"));
        if (capa.Fornecedor <= 0) return faltaInformar(QStringLiteral("CODIGO FORNECEDOR"));
        const bool nfe = capa.Modelo == QLatin1String("55");
        // Only Compra and PreCompraMnl of model 55 require the NF-e key; blanks alone count as
        // empty.
        if ((capa.Tipo == C::Compra || capa.Tipo == C::PreCompraMnl) && nfe &&
            capa.ChaveNFe.trimmed().isEmpty())
            return faltaInformar(QStringLiteral("CHAVE DA NF-E"));
        if (capa.Tipo == C::DevMercMod01 && nfe)
            return QStringLiteral(
                "Modelo da nota fiscal (55) não condiz com o tipo de nota lançado (Devolução de Mercadoria "
                "MU).");
        return QString();
    });
}

void TClass_Compra::Lancar_CapaNota_Fiscal(const TReg_ESTLCT1c& capa, bool verificaTrava, QString& status,
                                           bool desoneracaoNoDesconto) {
    Protege(QStringLiteral("Lancar_CapaNota_Fiscal"), [&] {
        // Default error until the rows and pendencies are done; a raised error leaves it, and the
        // caller's transaction undoes any row already inserted.
        status = Status::kErroDefault;
        QString msg = Valida_InformacaoCapa(capa);
        // The central server is asked only when the local checks passed and the caller wants it.
        if (msg.isEmpty() && verificaTrava) msg = GetTravaNota_byWEB(capa);
        if (!msg.isEmpty()) {
            status = msg;
            return;
        }
        // Set before the duplicate check, so a refused duplicate still changes the type code used
        // by the items posted next.
        tipoAtual_ = Get_NumTipo(capa.Tipo);
        // Same series form as Consultar and getFieldsByCPRINF1 use, so the rows posted here are
        // found again by those lookups.
        const QString serie = Formata_Serie(capa.Tipo, capa.Serie);

        Envia_SQL(
            QStringLiteral("select lct_fg, lct_dt_emissao from estlct1c where lct_fg=:fg and lct_tipo=:tp "
                           "and lct_nota=:nota "
                           "and lct_cod_forn=:cf and lct_serie=:serie"));
        // Binds are positional and follow the placeholder order: fg, tp, nota, cf, serie.
        MapaLinha::Valores valores(Canal());
        valores.inteiro(capa.FG);
        valores.inteiro(tipoAtual_);
        valores.inteiro(capa.Nota);
        valores.inteiro(capa.Fornecedor);
        valores.texto(serie);
        Exec_SQL(Canal(), EXEC_ABRIR);
        // The key includes the supplier, so the same number and series from another supplier is
        // not a duplicate.
        if (!Exec_SQL(Canal(), EXEC_EOF)) {
            status = QStringLiteral("Nota para este fornecedor já Lançada em ") +
                     LeituraCampos::Texto(Canal(), QStringLiteral("lct_dt_emissao"));
            return;
        }

        // estlct1c before estlct4c; a failing insert raises, Protege ends the call and status
        // keeps the default error.
        linhaESTLCT1c(capa, tipoAtual_, serie, desoneracaoNoDesconto).insere(Canal());
        linhaESTLCT4c(capa, tipoAtual_, serie).insere(Canal());
        // "" on success, else the pendency message, which the caller takes as failure.
        status = Lancar_PendenciasCapa(capa, serie);
    });
}

QString TClass_Compra::Lancar_PendenciasCapa(const TReg_ESTLCT1c& capa, const QString& serie) {
    // Kinds without a KV7 pendency get neither pendency.
    if (!isPendenciaKV7(capa.Tipo)) return QString();
    // A transfer entry is skipped when its transfer note has an operation 08 row pointing at this
    // note, in either key form, with trn_tipo "1".
    if (capa.Tipo == C::CompraPorTransf) {
        // A pre-entry whose transfer note says it needs no integration of its own.
        Envia_SQL(
            QStringLiteral("select trn_tipo from trninf1 where trn_operacao = 08 and (trn_str_info = "
                           ":chave or trn_str_info = :chaveold)"));
        const QString chave = Get_ChaveNota(capa, false);
        QString chaveAntiga = chave;
        try {
            // If the fixed-width form throws, chaveAntiga keeps the separated key, so both
            // placeholders get the same text.
            chaveAntiga = Get_ChaveNota(capa, true);
        } catch (const Exception&) {
            // A number or supplier too long for the fixed-width key: no note was linked by that form.
        }
        MapaLinha::Valores valores(Canal());
        valores.texto(chave);
        valores.texto(chaveAntiga);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (!Exec_SQL(Canal(), EXEC_EOF) &&
            LeituraCampos::Texto(Canal(), QStringLiteral("trn_tipo")) == QLatin1String("1"))
            return QString();
    }
    QString st;
    // Both pendency objects work on channel 3, not on this object's channel.
    TClass_NSU_KV7 kv7(3);
    // Uses tipoAtual_, so this must run after Lancar_CapaNota_Fiscal has set it for the same
    // header.
    kv7.AddPendence(get_NSUKV7_Operation(capa.Tipo), chavesPendencia(capa, tipoAtual_, serie), st);
    if (!st.isEmpty()) return QStringLiteral("Erro ao gerar pendência para KV7: ") + st;
    // The accounting pendency is only added after the KV7 one succeeded.
    if (!isPendenciaContabil(capa.Tipo)) return QString();
    TClass_NSU_Contabil contabil(3);
    contabil.AddPendence(
        kPendenciaContabil, capa.FG, capa.DataLancamento,
        chavesPendencia(capa, tipoAtual_, QLatin1Char('\'') + capa.Serie + QLatin1Char('\'')), st);
    if (!st.isEmpty()) return QStringLiteral("Erro ao gerar pendência para Integração Contabil: ") + st;
    return QString();
}

void TClass_Compra::Consultar(const TReg_ChaveCompra& chave, bool comFornecedor, bool qualquerTipo,
                              QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        // Cleared first so a failed lookup does not report several notes from an earlier call.
        variasNotas_ = false;
        Valida_Tabela(Canal());
        // The key checks apply only to the lookup by supplier; without it, only branch, note and
        // series are used and no field is checked.
        if (comFornecedor && (chave.Nota <= 0 || chave.Fornecedor <= 0)) {
            status = faltaInformar(QStringLiteral("NOTA E/OU FORNECEDOR"));
            return;
        }
        if (comFornecedor && chave.FG <= 0) {
            status = faltaInformar(QStringLiteral("FILIAL"));
            return;
        }
        if (comFornecedor && chave.Serie.trimmed().isEmpty()) {
            status = faltaInformar(QStringLiteral("SÉRIE DA NOTA"));
            return;
        }
        // Left join, so a header posted without its estlct4c row is still found, its estlct4c
        // fields then taking the kCapa4c defaults.
        QString sql = QStringLiteral("select * from estlct1c left join estlct4c on ") +
                      Get_JoinChavePrimaria(QStringLiteral("estlct1c"), QStringLiteral("estlct4c")) +
                      QStringLiteral(" where estlct1c.lct_fg=:fg");
        const int numTipo = Get_NumTipo(chave.Tipo);
        // With qualquerTipo the type code 2 is accepted besides the asked one; the codes are
        // written into the SQL, not bound.
        if (qualquerTipo && chave.Tipo != C::CompraPorTransf)
            sql += QStringLiteral(" and ((estlct1c.lct_tipo= %1) or (estlct1c.lct_tipo= 2))").arg(numTipo);
        else
            sql += QStringLiteral(" and estlct1c.lct_tipo= %1").arg(numTipo);
        sql += QStringLiteral(" and estlct1c.lct_nota=:nota");
        // Without a supplier, notes of several suppliers may match; the first row is loaded and
        // variasNotas_ tells of the rest.
        sql += comFornecedor ? QStringLiteral(" and estlct1c.lct_cod_forn=:cf and estlct1c.lct_serie=:serie")
                             : QStringLiteral(" and estlct1c.lct_serie=:serie");
        Envia_SQL(sql);
        // Bound in placeholder order: fg, nota, cf only with a supplier, serie.
        MapaLinha::Valores valores(Canal());
        valores.inteiro(chave.FG);
        valores.inteiro(chave.Nota);
        if (comFornecedor) valores.inteiro(chave.Fornecedor);
        valores.texto(Formata_Serie(chave.Tipo, chave.Serie));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        // Defaults first, then the asked key, then the row; Preencher_RegistroCapa overwrites the
        // key from the row, so with qualquerTipo Tipo is the kind actually stored.
        TReg_ESTLCT1c lido;
        Init_RegistroCapa(lido);
        static_cast<TReg_ChaveCompra&>(lido) = chave;
        Preencher_RegistroCapa(lido);
        // capa_ changes only when a row was found; the lookups above return earlier and keep the
        // previous header.
        capa_ = lido;
        Exec_SQL(Canal(), EXEC_PROXIMO);
        // True when a second row matched; that row is not read.
        variasNotas_ = !Exec_SQL(Canal(), EXEC_EOF);
        status.clear();
    });
}

void TClass_Compra::Preencher_RegistroCapa(TReg_ESTLCT1c& capa) {
    const int c = Canal();
    MapaLinha::le(c, kCapa1cLida, capa, MapaLinha::Leitura::Branda);
    // A missing or unreadable type code reads as 1, and the series is formatted for the kind
    // found, not the asked one.
    capa.Tipo = Get_Operacao_ByNumTipo(LeituraCampos::InteiroPadrao(c, QStringLiteral("lct_tipo"), 1));
    capa.Serie = Formata_Serie(capa.Tipo, LeituraCampos::Texto(c, QStringLiteral("lct_serie")));
    MapaLinha::le(c, kCapa1c, capa, MapaLinha::Leitura::Branda);
    // The estlct4c part, with the defaults of a note posted without it.
    MapaLinha::le(c, kCapa4c, capa, MapaLinha::Leitura::Branda);
    // The stored NF-e code goes back to the freight type; a missing code reads as 1.
    capa.TipoFrete = static_cast<std::uint8_t>(
        Get_ModalidadeFrete_ByCodigo(LeituraCampos::InteiroPadrao(c, QStringLiteral("lct_tipo_frete"), 1)));
    // Either marker triggers the lookup, which then replaces both values, including one that was
    // stored.
    if (capa.DespesasFinanceiras < Currency() || capa.LP < 0)
        getFieldsByCPRINF1(capa, capa.DespesasFinanceiras, capa.LP);
}

void TClass_Compra::getFieldsByCPRINF1(const TReg_ChaveCompra& chave, Currency& despesasFinanceiras,
                                       int& lp) {
    Protege(QStringLiteral("getFieldsByCPRINF1"), [&] {
        // The auxiliary channel keeps the header row open on Canal() while this reads cprinf1.
        const int aux = Get_TabelaAux();
        // Without a cprinf1 row both values end as 0, replacing the -1 markers.
        despesasFinanceiras = Currency();
        lp = 0;
        Envia_SQL(
            QStringLiteral("select cpr_str_info from cprinf1 where cpr_fg=:fg and cpr_tipo=:tipo and "
                           "cpr_nota=:nota and cpr_cod_forn=:forn and cpr_serie=:serie and cpr_operacao=3"));
        MapaLinha::Valores valores(aux);
        valores.inteiro(chave.FG);
        valores.inteiro(Get_NumTipo(chave.Tipo));
        valores.inteiro(chave.Nota);
        valores.inteiro(chave.Fornecedor);
        valores.texto(Formata_Serie(chave.Tipo, chave.Serie));
        Exec_SQL(aux, EXEC_ABRIR);
        if (Exec_SQL(aux, EXEC_EOF)) return;
        QString texto = LeituraCampos::Texto(aux, QStringLiteral("cpr_str_info"));
        // Text "12,50#LP:7" gives lp 7 from up to ten characters after the marker (0 when they are
        // not a number), and the expenses from "12,50".
        const qsizetype i = texto.indexOf(QLatin1String("#LP:"));
        if (i >= 0) {
            lp = LeituraCampos::InteiroOuPadrao(QStringView(texto).mid(i + 4, 10).trimmed(), 0);
            texto.truncate(i);
        }
        // Without the marker the whole trimmed text is read as the expenses and lp stays 0.
        despesasFinanceiras = LeituraCampos::MoedaBranda(QStringView(texto).trimmed());
    });
}
