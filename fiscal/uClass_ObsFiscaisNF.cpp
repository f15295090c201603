/*
 * Reads a branch's configured fiscal observations, picks the ones that apply to each posted item
 * and writes one parobsfisnf3 row per observation and item. CarregaLst_ObsFisNF fills lista_ from
 * parobsfisnf1 left-joined to parobsfisnf2. Get_ObsFiscaisToLcto loads that list on first use,
 * filters it by CFOP kind and CFOP, and gathers the item sequences per observation code into
 * entries the caller holds across items. Consultar_ObsFisNF keeps one looked-up observation in
 * atual_. Lancar_ObsFiscal and its sale, purchase and transfer wrappers write the rows from a note
 * key.
 */
#include "fiscal/uClass_ObsFiscaisNF.h"

#include <algorithm>

#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Width of the code prefix of a gathered entry; the lookup in Get_ObsFiscaisToLcto compares
// exactly this many leading characters, so it must match the padding width given to Alinha_Str.
constexpr int kLarguraCodigoObs = 6;

// An observation with its adjustment code from parobsfisnf2.
using Forma = MapaLinha::Forma;
using R = TReg_ObsFisNF;
// Column-to-field map that MoveSQLToRecord_ObsFisNF applies to the current row; obs_cod_ajuste
// comes from the joined parobsfisnf2, the rest from parobsfisnf1.
const MapaLinha::Tabela<R> kObsFisNF{"parobsfisnf1",
                                     {{"obs_fg", "fg", Forma::Inteiro, &R::Filial},
                                      {"obs_codigo", "codigo", Forma::Inteiro, &R::Codigo},
                                      {"obs_descricao", "descricao", Forma::TextoLongo, &R::Descricao},
                                      {"obs_cod_ajuste", "codajuste", Forma::TextoLongo, &R::CodAjuste},
                                      {"obs_operacoes", "operacoes", Forma::Texto, &R::Operacoes},
                                      {"obs_cfops", "cfops", Forma::Texto, &R::CFOPs},
                                      {"obs_tributacoes", "tributacoes", Forma::Texto, &R::Tributacoes}}};

// The list between commas, so that an item matches whole ("" stays empty: it matches nothing).
QString entreVirgulas(const QString& lista) {
    return lista.isEmpty() ? QString() : QLatin1Char(',') + lista + QLatin1Char(',');
}

// Example: with list "5102,5405", item "5405" matches because ",5102,5405," contains ",5405,",
// while "510" does not, since ",510," never occurs inside a longer code.
bool contemItem(const QString& lista, const QString& item) {
    return entreVirgulas(lista).contains(QLatin1Char(',') + item + QLatin1Char(','));
}

}  // namespace

TClass_ObsFiscaisNF::TClass_ObsFiscaisNF(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_ObsFiscaisNF")) {}

TClass_ObsFiscaisNF::~TClass_ObsFiscaisNF() = default;

// The join condition is fetched once and cached in juncao_; the condition passed in is appended
// right after it, so it must begin with a space and its own "where". The left join keeps
// observations that have no parobsfisnf2 row.
QString TClass_ObsFiscaisNF::sqlSelecao(const QString& condicao) {
    if (juncao_.isEmpty())
        juncao_ = Get_JoinChavePrimaria(QStringLiteral("parobsfisnf1"), QStringLiteral("parobsfisnf2"));
    return QStringLiteral(
               "select parobsfisnf1.*, parobsfisnf2.obs_cod_ajuste from parobsfisnf1 left join parobsfisnf2 "
               "on ") +
           juncao_ + condicao;
}

void TClass_ObsFiscaisNF::MoveSQLToRecord_ObsFisNF(TReg_ObsFisNF& r) const {
    Protege(QStringLiteral("MoveSQLToRecord_ObsFisNF"),
            [&] { MapaLinha::le(Canal(), kObsFisNF, r, MapaLinha::Leitura::Estrita); });
}

void TClass_ObsFiscaisNF::CarregaLst_ObsFisNF(std::int32_t filial, QString& status) {
    status = Status::kErroDefault;
    if (!Pode_Consultar()) {
        status = Status_SemAcessoConsultar();
        return;
    }
    Protege(QStringLiteral("CarregaLst_ObsFisNF"), [&] {
        // A fresh list replaces any earlier one, so a reload never mixes rows of two branches.
        lista_ = std::make_unique<std::vector<TReg_ObsFisNF>>();
        const int c = Canal();
        const QString sql =
            sqlSelecao(filial > 0 ? QStringLiteral(" where parobsfisnf1.obs_fg = :fg") : QString());
        Envia_SQL(sql);
        MapaLinha::ValoresNomeados v;
        v.inteiro(QStringLiteral("fg"), filial);
        v.liga(c, sql);
        Exec_SQL(c, EXEC_ABRIR);
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            TReg_ObsFisNF r;
            MoveSQLToRecord_ObsFisNF(r);
            lista_->push_back(std::move(r));
        }
        // Only a non-empty result counts as loaded, so Get_ObsFiscaisToLcto tries again on its
        // next call after a load that found nothing.
        carregado_ = !lista_->empty();
        status = carregado_ ? QString() : Status::kEof;
    });
}

void TClass_ObsFiscaisNF::GetLst_ObsFisNF(int indice, TReg_ObsFisNF& registro, QString& status) const {
    status = Status::kErroDefault;
    // Without a prior CarregaLst_ObsFisNF there is no list to index.
    if (!lista_) {
        status = QStringLiteral("Falta informar %1").arg(QStringLiteral("Get_Lista - FLst_ObsFisNF = null"));
        return;
    }
    Protege(QStringLiteral("GetLst_ObsFisNF"), [&] {
        registro = lista_->at(static_cast<size_t>(indice));
        status.clear();
    });
}

void TClass_ObsFiscaisNF::Consultar_ObsFisNF(const TKey_ObsFisNF& chave, QString& status) {
    status = Status::kErroDefault;
    // A zero code is rejected before anything else, which also keeps the default atual_ (all
    // zeros) from ever matching the cache test below.
    if (chave.Codigo == 0) {
        status = QStringLiteral("Falta informar %1").arg(QStringLiteral("CÓDIGO"));
        return;
    }
    if (!Pode_Consultar()) {
        status = Status_SemAcessoConsultar();
        return;
    }
    // The same branch and code as the last successful lookup reuse atual_ without a query.
    if (atual_.Filial == chave.Filial && atual_.Codigo == chave.Codigo) {
        naoEncontrado_ = false;
        status.clear();
        return;
    }
    Protege(QStringLiteral("Consultar_ObsFisNF"), [&] {
        const int c = Canal();
        Envia_SQL(sqlSelecao(QStringLiteral(
            " where parobsfisnf1.obs_fg = :obs_fg and parobsfisnf1.obs_codigo = :obs_codigo")));
        MapaLinha::Valores v(c);
        v.inteiro(chave.Filial);
        v.inteiro(chave.Codigo);
        Exec_SQL(c, EXEC_ABRIR);
        // naoEncontrado_ records whether the last query came back empty; atual_ keeps its earlier
        // contents in that case.
        naoEncontrado_ = Exec_SQL(c, EXEC_EOF);
        if (naoEncontrado_) {
            status = Status::kEof;
            return;
        }
        MoveSQLToRecord_ObsFisNF(atual_);
        status.clear();
    });
}

void TClass_ObsFiscaisNF::Get_ObsFiscaisToLcto(std::uint8_t tipoCFOP, std::int32_t filial, std::int32_t cfop,
                                               std::int32_t sequencia, QStringList& entradas,
                                               QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Get_ObsFiscaisToLcto"), [&] {
        // Read once per object; only a load that found nothing is tried again.
        if (!carregado_) {
            QString carga;
            CarregaLst_ObsFisNF(filial, carga);
            // A refused load leaves no list: its refusal is the answer.
            if (!lista_) {
                status = carga;
                return;
            }
        }
        // Both keys are compared as decimal text against the comma lists.
        const QString tipo = QString::number(tipoCFOP);
        const QString cfopTexto = QString::number(cfop);
        for (const TReg_ObsFisNF& obs : *lista_) {
            // An observation with an empty Operacoes list never applies, because an empty list
            // matches no item.
            if (obs.Filial != filial || !contemItem(obs.Operacoes, tipo)) continue;
            // An empty CFOPs list applies to every CFOP; a non-empty one must name this CFOP.
            if (!obs.CFOPs.isEmpty() && !contemItem(obs.CFOPs, cfopTexto)) continue;
            const QString codigo = Alinha_Str(QString::number(obs.Codigo), kLarguraCodigoObs, true);
            auto it = std::find_if(entradas.begin(), entradas.end(),
                                   [&](const QString& e) { return e.left(kLarguraCodigoObs) == codigo; });
            // Example: an entry holding observation 12 with item 3 becomes "…3,5" when item 5 also
            // matches observation 12; an observation not yet gathered gets a new entry of its
            // padded code followed by the sequence.
            if (it != entradas.end())
                *it += QLatin1Char(',') + QString::number(sequencia);
            else
                entradas << codigo + QString::number(sequencia);
        }
        status.clear();
    });
}

void TClass_ObsFiscaisNF::Lancar_ObsFiscal(const TChaveNotaFiscal& chave, const TReg_ObsFisNF& obs,
                                           std::int32_t sequencia, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Lancar_ObsFiscal"), [&] {
        // One row per observation and item sequence; the note key supplies branch, number, type,
        // supplier, series and base of operation, and the description is written as long text.
        MapaLinha::Linha(QStringLiteral("parobsfisnf3"))
            .inteiro("obs_fg", "fg", chave.FG)
            .inteiro("obs_nota", "nota", chave.Nota)
            .inteiro("obs_tipo", "tipo", chave.Tipo)
            .inteiro("obs_cod_forn", "forn", chave.Fornecedor)
            .texto("obs_serie", "serie", chave.Serie)
            .inteiro("obs_seq_item", "seqitem", sequencia)
            .inteiro("obs_cod_obs", "codobs", obs.Codigo)
            .longo("obs_observacao_fiscal", "obsfiscal", obs.Descricao)
            .texto("obs_codigos_ajuste", "codsajuste", obs.CodAjuste)
            .inteiro("obs_base_oper", "baseoper", chave.BaseOper)
            .insere(Canal());
        status.clear();
    });
}

// The sale, purchase and transfer wrappers only turn their header key into a TChaveNotaFiscal and
// post through Lancar_ObsFiscal.
void TClass_ObsFiscaisNF::Lancar_ObsFiscal_Venda(const TReg_ChaveVenda& capa, std::int32_t sequencia,
                                                 const TReg_ObsFisNF& obs, QString& status) {
    Lancar_ObsFiscal(TChaveNotaFiscal::Venda(capa), obs, sequencia, status);
}

void TClass_ObsFiscaisNF::Lancar_ObsFiscal_Compra(const TReg_ChaveCompra& capa, std::int32_t sequencia,
                                                  const TReg_ObsFisNF& obs, QString& status) {
    Lancar_ObsFiscal(TChaveNotaFiscal::Compra(capa), obs, sequencia, status);
}

void TClass_ObsFiscaisNF::Lancar_ObsFiscal_Transferencia(const TReg_ChaveTransf& capa, std::int32_t sequencia,
                                                         const TReg_ObsFisNF& obs, QString& status) {
    Lancar_ObsFiscal(TChaveNotaFiscal::Transferencia(capa), obs, sequencia, status);
}
