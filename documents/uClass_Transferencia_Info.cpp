// Transfer notes: information texts of notes (trninf1) and items (trninf2), the creation of trninf2
// with its replication row, and the carrier and cargo rows (transplct, transplct1) that notes of
// every side share.
#include <QRegularExpression>

#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Base operation of the carrier rows, by the side of the note.
constexpr int kBaseVenda = 0;
constexpr int kBaseEntrada = 1;
constexpr int kBaseTransf = 2;

// The carrier row: its key and carrier are written only (a read takes the carrier from the cargo
// row); the vehicle and the freight kind are written and read.
using MapaLinha::Forma;
using MapaLinha::SeNaoNumero;
using MapaLinha::SeVazio;
using TP = TReg_TRANSPLCT;
const MapaLinha::Tabela<TP> kTranspGravada{
    "transplct",
    {{"lct_seq", "lct_seq", Forma::Texto, &TP::Chave},
     {"lct_transp_cod_forn", "lct_transp_cod_forn", Forma::Inteiro, &TP::Transportadora}}};
const MapaLinha::Tabela<TP> kTransp{
    "transplct",
    {{"lct_tipo_frete", "lct_tipo_frete", Forma::Inteiro, &TP::TipoFrete, SeVazio{0}},
     {"lct_veic_placa", "lct_veic_placa", Forma::Texto, &TP::Placa},
     {"lct_veic_uf", "lct_veic_uf", Forma::Texto, &TP::UFPlaca}}};

// The cargo row: its key is written only; the cargo and freight are written and read (the amounts
// leniently, an empty number as 0). The volumes are whole in the record and decimal in the row.
using TC = TReg_TRANSPLCT1;
const MapaLinha::Tabela<TC> kCargaGravada{
    "transplct1",
    {{"lct_seq", "seq", Forma::Texto, &TC::Chave},
     {"lct_seq_nf", "seq_nf", Forma::Inteiro, &TC::SequenciaNF},
     {"lct_fg", "fg", Forma::Inteiro, &TC::FG},
     {"lct_nota", "nota", Forma::Inteiro, &TC::Nota},
     {"lct_serie", "serie", Forma::Texto, &TC::Serie},
     {"lct_base_oper", "base_oper", Forma::Inteiro, &TC::BaseOperacao}}};
const MapaLinha::Tabela<TC> kCarga{
    "transplct1",
    {{"lct_cod_forn", "cod_forn", Forma::Inteiro, &TC::Fornecedor, SeVazio{0}},
     {"lct_carga_especie", "carga_especie", Forma::Texto, &TC::Especie},
     {"lct_carga_marca", "carga_marca", Forma::Texto, &TC::Marca},
     {"lct_carga_numero", "carga_numero", Forma::Inteiro, &TC::Numeracao, SeVazio{0}},
     {"lct_carga_peso_bruto", "carga_peso_bruto", Forma::Dec3, &TC::PesoBruto, SeNaoNumero{0}},
     {"lct_carga_peso_liquido", "carga_peso_liquido", Forma::Dec3, &TC::PesoLiquido, SeNaoNumero{0}},
     {"lct_preco_frete", "preco_frete", Forma::Dec3, &TC::PrecoFrete, SeNaoNumero{0}},
     {"lct_frete_conta", "frete_conta", Forma::Inteiro, &TC::ContaFrete, SeNaoNumero{0}}}};

const QString kCriaTRNINF2 = QStringLiteral(
    " create table trninf2 ("
    " trn_fg decimal(4,0) NOT NULL default 0,"
    " trn_tipo decimal(2,0) NOT NULL default 0,"
    " trn_nota decimal(8,0) NOT NULL default 0,"
    " trn_serie varchar(3) NOT NULL default '--',"
    " trn_seq decimal(3,0) NOT NULL default 0,"
    " trn_operacao decimal(2,0) NOT NULL default 0,"
    " trn_str_info varchar(200) default NULL,"
    " PRIMARY KEY (trn_fg, trn_tipo, trn_nota, trn_serie, trn_seq, trn_operacao))");

}  // namespace

// ---- trninf1 ------------------------------------------------------------------------------------

namespace {

// An information row of a note (trninf1) or of an item (trninf2).
struct LinhaTRN {
    std::int32_t FG = 0;
    std::int32_t Tipo = 0;  // the stored kind
    std::int32_t Nota = 0;
    QString Serie;
    std::int32_t Sequencia = 0;
    std::int32_t Operacao = 0;
    QString Info;
};

// The note's columns both rows begin with.
const MapaLinha::Tabela<LinhaTRN> kNotaTRN{"trninf1",
                                           {{"trn_fg", "fg", Forma::Inteiro, &LinhaTRN::FG},
                                            {"trn_tipo", "tipo", Forma::Inteiro, &LinhaTRN::Tipo},
                                            {"trn_nota", "nota", Forma::Inteiro, &LinhaTRN::Nota}}};
const MapaLinha::Coluna<LinhaTRN> kSerieTRN{"trn_serie", "serie", Forma::Texto, &LinhaTRN::Serie};
const MapaLinha::Coluna<LinhaTRN> kSeqTRN{"trn_seq", "seq", Forma::Inteiro, &LinhaTRN::Sequencia};
const MapaLinha::Coluna<LinhaTRN> kOperacaoTRN{"trn_operacao", "operacao", Forma::Inteiro,
                                               &LinhaTRN::Operacao};
const MapaLinha::Coluna<LinhaTRN> kInfoTRN{"trn_str_info", "str_info", Forma::Texto, &LinhaTRN::Info};

// A note's information row; its key is the branch, kind, note, information kind and, with the
// series switch, the series.
MapaLinha::Linha linhaTRNINF1(const TReg_TRNINF1& info, int tipo, bool serieNaChave) {
    const LinhaTRN r{info.FG, tipo, info.Nota, info.Serie, 0, info.Operacao, info.Info};
    MapaLinha::Linha l = MapaLinha::linha(kNotaTRN, r);
    MapaLinha::acrescenta(l, kOperacaoTRN, r);
    if (serieNaChave) MapaLinha::acrescenta(l, kSerieTRN, r);
    MapaLinha::acrescenta(l.chave(), kInfoTRN, r);
    return l;
}

// An item's information row, keyed by everything but its text.
MapaLinha::Linha linhaTRNINF2(const TReg_TRNINF2& info, int tipo) {
    const LinhaTRN r{info.FG, tipo, info.Nota, info.Serie, info.Sequencia, info.Operacao, info.Info};
    MapaLinha::Linha l(QStringLiteral("trninf2"));
    MapaLinha::acrescenta(l, kNotaTRN, r);
    for (const auto* c : {&kSerieTRN, &kSeqTRN, &kOperacaoTRN}) MapaLinha::acrescenta(l, *c, r);
    MapaLinha::acrescenta(l.chave(), kInfoTRN, r);
    return l;
}

}  // namespace

void TClass_Transferencia::Lancar_Info_TRNINF1(const TReg_TRNINF1& info, QString& status) {
    Protege(QStringLiteral("Lancar_Info_TRNINF1"), [&] {
        status = Status::kErroDefault;
        if (info.FG <= 0) {
            status = QStringLiteral("Falta informar Filial de Lançamento");
            return;
        }
        if (info.Nota <= 0) {
            status = QStringLiteral("Falta informar Número da Nota");
            return;
        }
        if (info.Info.trimmed().isEmpty()) {
            status = QStringLiteral("Falta informar StrInfo");
            return;
        }
        const MapaLinha::Linha l = linhaTRNINF1(info, Get_NumTipo(info.Tipo), serieNaChave_);
        l.apaga(Canal());
        l.insere(Canal());
        status.clear();
    });
}

void TClass_Transferencia::Excluir_Info_TRNINF_ByNota(const TReg_ChaveTransf& chave, QString& status) {
    Protege(QStringLiteral("Excluir_Info_TRNINF_ByNota"), [&] {
        status = Status::kErroDefault;
        // Every information kind of the note.
        LinhaTRN r;
        r.FG = chave.FG;
        r.Tipo = Get_NumTipo(chave.Tipo);
        r.Nota = chave.Nota;
        r.Serie = chave.Serie;
        MapaLinha::Linha l = MapaLinha::linha(kNotaTRN, r);
        if (serieNaChave_) MapaLinha::acrescenta(l, kSerieTRN, r);
        l.chave().apaga(Canal());
        status.clear();
    });
}

// ---- trninf2 ------------------------------------------------------------------------------------

void TClass_Transferencia::Lancar_Info_TRNINF2(const TReg_TRNINF2& info, QString& status) {
    Protege(QStringLiteral("Lancar_Info_TRNINF2"), [&] {
        status = Status::kErroDefault;
        QString st;
        Excluir_Info_TRNFINF2(info, st);
        if (!st.isEmpty()) {
            status = st;
            return;
        }
        linhaTRNINF2(info, Get_NumTipo(info.Tipo)).insere(Canal());
        status.clear();
    });
}

void TClass_Transferencia::Excluir_Info_TRNFINF2(const TReg_TRNINF2& info, QString& status) {
    Protege(QStringLiteral("Excluir_Info_TRNFINF2"), [&] {
        status = Status::kErroDefault;
        linhaTRNINF2(info, Get_NumTipo(info.Tipo)).apaga(Canal());
        status.clear();
    });
}

void TClass_Transferencia::Cria_Tabela_TRNINF2() {
    Protege(QStringLiteral("Lancar_Info_TRNINF2"), [&] {
        Envia_SQL(QStringLiteral("show tables like \"trninf2\" "));
        MapaLinha::Valores(Canal()).add(SQL_SEM_PARAMETROS, QString());
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (!Exec_SQL(Canal(), EXEC_EOF)) return;
        // A create statement ends any open transaction on the server: it would commit the caller's
        // half-posted work.
        if (Em_Transacao())
            throw Exception(QStringLiteral("A tabela trninf2 não pode ser criada dentro de uma transação"));
        Envia_SQL(kCriaTRNINF2);
        MapaLinha::Valores(Canal()).add(SQL_SEM_PARAMETROS, QString());
        Exec_SQL(Canal(), EXEC_EXECUTAR);

        QString replicada = kCriaTRNINF2;
        replicada.replace(
            QRegularExpression(QStringLiteral("create table"), QRegularExpression::CaseInsensitiveOption),
            QStringLiteral("create table if not exists"));
        Envia_SQL(QStringLiteral("insert into replic.querygerada values (0, :fg, :query, now(), 1, 'N')"));
        MapaLinha::Valores v(Canal());
        v.texto(ParametrosHost::Texto(ParametroHost::FilialFisica));
        v.texto(replicada);
        Exec_SQL(Canal(), EXEC_EXECUTAR);
    });
}

// ---- transplct / transplct1 ---------------------------------------------------------------------

void TClass_Transferencia::Lancar_TRANSPLCT(const TReg_TRANSPLCT& transp, const TReg_TRANSPLCT1& carga,
                                            int numTipo, bool ignorarDuplicado) {
    MapaLinha::Linha l = MapaLinha::linha(kTranspGravada, transp);
    MapaLinha::acrescenta(l, kTransp, transp);
    l.insere(Canal(), ignorarDuplicado);
    MapaLinha::Linha c = MapaLinha::linha(kCargaGravada, carga);
    MapaLinha::acrescenta(c, kCarga, carga);
    c.inteiro("lct_tipo", "tipo", numTipo)
        .decimal("lct_carga_qtde", "carga_qtde", Currency::fromInteger(carga.Volumes), 3)
        .insere(Canal(), ignorarDuplicado);
}

void TClass_Transferencia::Lancar_Info_TRANSPLCT1(const TReg_TRANSPLCT& transp, const TReg_TRANSPLCT1& carga,
                                                  QString& status) {
    Protege(QStringLiteral("Lancar_Info_TRANSPLCT1"), [&] {
        status = Status::kErroDefault;
        Lancar_TRANSPLCT(transp, carga, Get_NumTipo(carga.Tipo), true);
        status.clear();
    });
}

void TClass_Transferencia::Lancar_Info_TRANSPLCT1(const TReg_TRANSPLCT& transp, const TReg_TRANSPLCT1& carga,
                                                  TOperacaoVenda operacao, QString& status) {
    Protege(QStringLiteral("Lancar_Info_TRANSPLCT1"), [&] {
        status = Status::kErroDefault;
        Lancar_TRANSPLCT(transp, carga, TClass_Venda::Get_NumTipo(operacao), false);
        status.clear();
    });
}

void TClass_Transferencia::Ler_TRANSPLCT(int filial, int nota, int numTipo, const QString& serie,
                                         int baseOper, const int* fornecedor, TReg_TRANSPLCT& transp,
                                         TReg_TRANSPLCT1& carga, QString& status) {
    status = Status::kErroDefault;
    // Type codes and entry-note numbers overlap between the sides: the base operation (and the
    // supplier of an entry note) keep another document's carrier off this note.
    QString sql = QStringLiteral("select ") + MapaLinha::nomesColunas(kCarga, QStringLiteral("lct1.")) +
                  QStringLiteral(", lct1.lct_carga_qtde, ") +
                  MapaLinha::nomesColunas(kTransp, QStringLiteral("lct.")) +
                  QStringLiteral(
                      " from transplct1 as lct1 inner join transplct as lct"
                      " on lct.lct_seq = lct1.lct_seq where lct1.lct_fg=:filial"
                      " and lct1.lct_nota =:nota and lct1.lct_tipo=:tipo and lct1.lct_base_oper=:base_oper");
    if (fornecedor) sql += QStringLiteral(" and lct1.lct_cod_forn=:cod_forn");
    if (serieNaChave_) sql += QStringLiteral(" and lct1.lct_serie=:serie");
    Envia_SQL(sql);
    const int c = Canal();
    MapaLinha::Valores v(c);
    v.inteiro(filial);
    v.inteiro(nota);
    v.inteiro(numTipo);
    v.inteiro(baseOper);
    if (fornecedor) v.inteiro(*fornecedor);
    if (serieNaChave_) v.texto(serie);
    Exec_SQL(c, EXEC_ABRIR);
    if (Exec_SQL(c, EXEC_EOF)) {
        status = Status::kEof;
        return;
    }
    MapaLinha::le(c, kTransp, transp, MapaLinha::Leitura::Estrita);
    MapaLinha::le(c, kCarga, carga, MapaLinha::Leitura::Estrita);
    transp.Transportadora = carga.Fornecedor;
    // Volumes are stored with three decimals; the record keeps whole volumes.
    carga.Volumes =
        static_cast<std::int32_t>(LeituraCampos::MoedaBranda(c, QStringLiteral("lct_carga_qtde")).toDouble());
    status.clear();
}

void TClass_Transferencia::Get_TRANSPLCT1(const TReg_ESTLCT1t& capa, TReg_TRANSPLCT& transp,
                                          TReg_TRANSPLCT1& carga, QString& status) {
    Protege(QStringLiteral("Get_TRANSPLCT1"), [&] {
        Ler_TRANSPLCT(capa.FG, capa.Nota, Get_NumTipo(capa.Tipo), capa.Serie, kBaseTransf, nullptr, transp,
                      carga, status);
    });
}

void TClass_Transferencia::Get_TRANSPLCT1(const TReg_CapaVenda& capa, TReg_TRANSPLCT& transp,
                                          TReg_TRANSPLCT1& carga, QString& status) {
    Protege(QStringLiteral("Get_TRANSPLCT1"), [&] {
        Ler_TRANSPLCT(capa.FG, capa.Nota, TClass_Venda::Get_NumTipo(capa.Operacao), capa.Serie, kBaseVenda,
                      nullptr, transp, carga, status);
    });
}

void TClass_Transferencia::Get_TRANSPLCT1(const TReg_ESTLCT1c& capa, TReg_TRANSPLCT& transp,
                                          TReg_TRANSPLCT1& carga, QString& status) {
    Protege(QStringLiteral("Get_TRANSPLCT1"), [&] {
        const int fornecedor = capa.Fornecedor;
        Ler_TRANSPLCT(capa.FG, capa.Nota, TClass_Compra::Get_NumTipo(capa.Tipo),
                      TClass_Compra::Formata_Serie(capa.Tipo, capa.Serie), kBaseEntrada, &fornecedor, transp,
                      carga, status);
    });
}
