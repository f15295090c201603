/*
 * Stores and reads links between a note's posting and another document in vinclct: a linked note
 * (branch, number, type, supplier, series, base), an ECF coupon by series and COO, or an NF-e key.
 * Add_VinculoLcto normalizes the suppliers, can pick the next sequence and writes the row.
 * Get_VinculosLcto and its ByNF/ByNota wrappers fill lista_, which GetLst_VinculoLcto and
 * Count_VinculoLcto then serve by index. Two optional columns are detected once in the
 * constructor, and both the write and MoveSQLToRecord_Vinculo touch them only when present.
 */
#include "fiscal/uClass_VinculoLcto.h"

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Sale-side and transfer notes have no supplier of their own: 1 stands for the chain.
bool semFornecedor(std::uint8_t baseOperacao) {
    return baseOperacao == 0 || baseOperacao == 2;
}

// Starts with a space so it follows "where" directly; its six placeholders are bound by position
// in ligaChaveNota, whose order must stay the same.
const QString kCondicaoNota = QStringLiteral(
    " lct_fg=:fg and lct_nota=:nota and lct_tipo=:tipo and lct_cod_forn=:forn and lct_serie=:serie and "
    "lct_base_oper=:base");

// The values bound so far, to which more may follow.
MapaLinha::Valores ligaChaveNota(int canal, const TReg_VinculoLcto& r) {
    // Returned by value so Add_VinculoLcto can append the link type after the six note fields.
    MapaLinha::Valores v(canal);
    v.inteiro(r.FG);
    v.inteiro(r.Nota);
    v.inteiro(r.Tipo);
    v.inteiro(r.Fornecedor);
    v.texto(r.Serie);
    v.inteiro(r.BaseOperacao);
    return v;
}

}  // namespace

TClass_VinculoLcto::TClass_VinculoLcto(int canal) : TClass_Base(canal, QStringLiteral("TClass_VinculoLcto")) {
    // Both optional columns are probed once per object; the flags gate the write and the read, so
    // tables without these columns keep working.
    emissaoPropria_ = isFieldExists(QStringLiteral("vinclct"), QStringLiteral("lct_vinc_emissao_propria"), 1);
    operacao_ = isFieldExists(QStringLiteral("vinclct"), QStringLiteral("lct_vinc_operacao"), 1);
}

TClass_VinculoLcto::~TClass_VinculoLcto() = default;

void TClass_VinculoLcto::Limpa_Registro_Vinculo(TReg_VinculoLcto& registro) {
    registro = TReg_VinculoLcto();
}

// Example: FG 1, Nota 100, Tipo 5, Fornecedor 1, Serie "A", base 0, link type 2, sequence 1 give
// "1@100@5@1@A@0@2@1@"; every part, the last included, is followed by '@'.
QString TClass_VinculoLcto::Chave_Vinculo(const TReg_VinculoLcto& r) {
    QString t;
    for (const QString& parte : {QString::number(r.FG), QString::number(r.Nota), QString::number(r.Tipo),
                                 QString::number(r.Fornecedor), r.Serie, QString::number(r.BaseOperacao),
                                 QString::number(r.TipoVinculo), QString::number(r.SeqVinculo)})
        t += parte + QLatin1Char('@');
    return t;
}

// The record is taken by value, so normalizing the suppliers never changes the caller's copy.
void TClass_VinculoLcto::Add_VinculoLcto(TReg_VinculoLcto r, bool proximaSequencia, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Add_VinculoLcto"), [&] {
        // Normalizing before the sequence query and the key keeps both consistent with rows
        // written for the same note.
        if (semFornecedor(r.BaseOperacao)) r.Fornecedor = 1;
        if (semFornecedor(r.VincBaseOperacao)) r.VincFornecedor = 1;
        if (proximaSequencia) {
            // Next sequence within the same note and link type; with no rows the max is null and
            // the default 0 applies.
            Envia_SQL(QStringLiteral("select max(lct_seq_vinc) + 1 as seq from vinclct where") + kCondicaoNota +
                      QStringLiteral(" and lct_tipo_vinculo=:tipovinc"));
            ligaChaveNota(Canal(), r).inteiro(r.TipoVinculo);
            Exec_SQL(Canal(), EXEC_ABRIR);
            const int seq = Exec_SQL(Canal(), EXEC_EOF)
                                ? 0
                                : LeituraCampos::InteiroPadrao(Canal(), QStringLiteral("seq"), 0);
            // Example: existing sequences up to 3 give 4; an empty group or a null result gives 1.
            r.SeqVinculo = seq < 1 ? 1 : seq;
        }
        MapaLinha::Linha l{QStringLiteral("vinclct")};
        // lct_key is Chave_Vinculo of the normalized record, so it agrees with the key columns
        // written after it.
        l.texto("lct_key", "key", Chave_Vinculo(r))
            .inteiro("lct_fg", "fg", r.FG)
            .inteiro("lct_nota", "nota", r.Nota)
            .inteiro("lct_tipo", "tipo", r.Tipo)
            .inteiro("lct_cod_forn", "forn", r.Fornecedor)
            .texto("lct_serie", "serie", r.Serie)
            .inteiro("lct_base_oper", "base", r.BaseOperacao)
            .inteiro("lct_tipo_vinculo", "tipovinc", r.TipoVinculo)
            .inteiro("lct_seq_vinc", "seqvinc", r.SeqVinculo)
            .chave()
            .inteiro("lct_vinc_base_oper", "vincbase", r.VincBaseOperacao)
            .inteiro("lct_vinc_fg", "vincfg", r.VincFG)
            .inteiro("lct_vinc_nota", "vincnota", r.VincNota)
            .inteiro("lct_vinc_tipo", "vinctipo", r.VincTipo)
            .inteiro("lct_vinc_cod_forn", "vincforn", r.VincFornecedor)
            .texto("lct_vinc_serie", "vincserie", r.VincSerie)
            .data("lct_vinc_dt_emissao", "vincemissao", r.VincDataEmissao.date())
            .inteiro("lct_vinc_id_modelo", "vincmodelo", r.VincIdModelo)
            .texto("lct_vinc_serie_ecf", "vincserieecf", r.SerieECF)
            .inteiro("lct_vinc_coo_ecf", "vinccoo", r.COO);
        if (emissaoPropria_) l.flag("lct_vinc_emissao_propria", "emissaopropria", r.EmissaoPropria);
        if (operacao_) l.flag("lct_vinc_operacao", "operacao", r.Operacao);
        l.texto("lct_vinc_chave_nfe", "lct_vinc_chave_nfe", r.VincChaveNFe);
        l.insereOuAtualiza(Canal());
        status.clear();
    });
}

void TClass_VinculoLcto::Get_VinculosLcto(const TReg_VinculoLcto& chave, const std::set<int>& tipos, int limite,
                                          QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Get_VinculosLcto"), [&] {
        // The list is emptied first, so a failed read never leaves rows of an earlier note.
        lista_.clear();
        QString sql = QStringLiteral("select * from vinclct where") + kCondicaoNota;
        if (!tipos.empty()) {
            // The list starts with -1 so the "in" is well formed; example: types {2,5} give "in
            // (-1,2,5)". An empty set reads every link type.
            sql += QStringLiteral(" and lct_tipo_vinculo in (-1");
            for (int t : tipos) sql += QLatin1Char(',') + QString::number(t);
            sql += QLatin1Char(')');
        }
        sql += QStringLiteral(" order by lct_tipo_vinculo, lct_seq_vinc");
        // A limit of 0 or below reads every row; the order above makes the limit keep the lowest
        // types and sequences.
        if (limite > 0) sql += QStringLiteral(" limit ") + QString::number(limite);
        Envia_SQL(sql);
        // The key's supplier is bound as given; only the ByNota path and Add_VinculoLcto replace
        // it with 1.
        ligaChaveNota(Canal(), chave);
        Exec_SQL(Canal(), EXEC_ABRIR);
        for (; !Exec_SQL(Canal(), EXEC_EOF); Exec_SQL(Canal(), EXEC_PROXIMO)) {
            TReg_VinculoLcto r;
            MoveSQLToRecord_Vinculo(r);
            lista_.push_back(r);
        }
        status.clear();
    });
}

void TClass_VinculoLcto::Get_VinculosLcto_ByNota(const std::function<TChaveNotaFiscal()>& nota,
                                                 const std::set<int>& tipos, int limite, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Get_VinculosLcto_ByNF"), [&] {
        // The note key is built inside the guarded block; the status of the inner read becomes the
        // final status.
        const TChaveNotaFiscal n = nota();
        TReg_VinculoLcto chave;
        chave.FG = n.FG;
        chave.Nota = n.Nota;
        chave.Tipo = n.Tipo;
        chave.BaseOperacao = static_cast<std::uint8_t>(n.BaseOper);
        // Same rule as Add_VinculoLcto, so a sale or transfer lookup finds the rows stored with
        // supplier 1.
        chave.Fornecedor = semFornecedor(chave.BaseOperacao) ? 1 : n.Fornecedor;
        chave.Serie = n.Serie;
        Get_VinculosLcto(chave, tipos, limite, status);
    });
}

void TClass_VinculoLcto::Get_VinculosLcto_ByNF(const TReg_ChaveVenda& nota, const std::set<int>& tipos,
                                               int limite, QString& status) {
    Get_VinculosLcto_ByNota([&] { return TChaveNotaFiscal::Venda(nota); }, tipos, limite, status);
}

void TClass_VinculoLcto::Get_VinculosLcto_ByNF(const TReg_ChaveCompra& nota, const std::set<int>& tipos,
                                               int limite, QString& status) {
    Get_VinculosLcto_ByNota([&] { return TChaveNotaFiscal::Compra(nota); }, tipos, limite, status);
}

void TClass_VinculoLcto::Get_VinculosLcto_ByNF(const TReg_ChaveTransf& nota, const std::set<int>& tipos,
                                               int limite, QString& status) {
    Get_VinculosLcto_ByNota([&] { return TChaveNotaFiscal::Transferencia(nota); }, tipos, limite, status);
}

TReg_ChaveCompra TClass_VinculoLcto::Get_ChaveCompra_ByVinculo(const TReg_VinculoLcto& chave) {
    TReg_ChaveCompra compra;
    compra.FG = chave.FG;
    compra.Nota = chave.Nota;
    // The stored numeric type is turned back into a purchase operation; the base of operation is
    // not carried.
    compra.Tipo = TTiposNotaCompra::Get_Operacao_ByNumTipo(chave.Tipo);
    compra.Fornecedor = chave.Fornecedor;
    compra.Serie = chave.Serie;
    return compra;
}

// The linked side becomes a note key whose link type and sequence stay zero, ready for
// Get_VinculosLcto to read the linked note's own links.
TReg_VinculoLcto TClass_VinculoLcto::Chave_Vinculada(const TReg_VinculoLcto& v) {
    TReg_VinculoLcto chave;
    chave.FG = v.VincFG;
    chave.Nota = v.VincNota;
    chave.Tipo = v.VincTipo;
    chave.Fornecedor = v.VincFornecedor;
    chave.Serie = v.VincSerie;
    chave.BaseOperacao = v.VincBaseOperacao;
    return chave;
}

void TClass_VinculoLcto::GetLst_VinculoLcto(int indice, TReg_VinculoLcto& registro, QString& status) const {
    // An out-of-range index leaves registro untouched and reports end of list.
    if (indice < 0 || indice >= Count_VinculoLcto()) {
        status = Status::kEof;
        return;
    }
    registro = lista_[static_cast<std::size_t>(indice)];
    status.clear();
}

void TClass_VinculoLcto::MoveSQLToRecord_Vinculo(TReg_VinculoLcto& r) const {
    namespace L = LeituraCampos;
    const int c = Canal();
    r.FG = L::Inteiro(c, QStringLiteral("lct_fg"));
    r.Nota = L::Inteiro(c, QStringLiteral("lct_nota"));
    r.Tipo = L::Inteiro(c, QStringLiteral("lct_tipo"));
    r.Fornecedor = L::Inteiro(c, QStringLiteral("lct_cod_forn"));
    r.Serie = L::Texto(c, QStringLiteral("lct_serie"));
    r.BaseOperacao = L::Byte(c, QStringLiteral("lct_base_oper"));
    r.TipoVinculo = L::Byte(c, QStringLiteral("lct_tipo_vinculo"));
    r.SeqVinculo = L::Inteiro(c, QStringLiteral("lct_seq_vinc"));
    r.VincBaseOperacao = L::Byte(c, QStringLiteral("lct_vinc_base_oper"));
    r.VincFG = L::Inteiro(c, QStringLiteral("lct_vinc_fg"));
    r.VincNota = L::Inteiro(c, QStringLiteral("lct_vinc_nota"));
    r.VincTipo = L::Inteiro(c, QStringLiteral("lct_vinc_tipo"));
    r.VincFornecedor = L::Inteiro(c, QStringLiteral("lct_vinc_cod_forn"));
    r.VincSerie = L::Texto(c, QStringLiteral("lct_vinc_serie"));
    const QDate emissao = L::DataOuNula(c, QStringLiteral("lct_vinc_dt_emissao"));
    // A null emission date stays an invalid QDateTime; a present one becomes midnight of that day.
    r.VincDataEmissao = emissao.isValid() ? QDateTime(emissao, QTime(0, 0)) : QDateTime();
    r.VincIdModelo = L::Inteiro(c, QStringLiteral("lct_vinc_id_modelo"));
    r.SerieECF = L::Texto(c, QStringLiteral("lct_vinc_serie_ecf"));
    r.COO = L::Inteiro(c, QStringLiteral("lct_vinc_coo_ecf"));
    // The && short-circuits, so an absent column is never read and the flag stays false.
    r.EmissaoPropria = emissaoPropria_ && L::Flag(c, QStringLiteral("lct_vinc_emissao_propria"));
    r.Operacao = operacao_ && L::Flag(c, QStringLiteral("lct_vinc_operacao"));
    r.VincChaveNFe = L::Texto(c, QStringLiteral("lct_vinc_chave_nfe"));
}
