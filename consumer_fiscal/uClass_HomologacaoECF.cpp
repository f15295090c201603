/*
 * Reads the mapecf register of fiscal printers over the object's channel, either every row into a
 * list or the row of one serial number into the current record. Each row is read in up to three
 * passes of MapaLinha tables: the stored enciphered columns and the printer's kind go into a
 * scratch struct, the PAF serial is read only when its host parameter is on, and the plain columns
 * go straight into the record. The scratch values are then passed through the cipher and converted
 * into their fields. Get_ItemLista_MAPECF and Get_Registro_MAPECF only copy out what the last load
 * or consult stored.
 */
#include "consumer_fiscal/uClass_HomologacaoECF.h"

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

// Passes false to Criptografa_Condicional, the reading direction; Consultar_MAPECF passes true
// with the same seed so that its key matches the stored column.
QString decifrado(const QString& guardado, std::uint8_t semente) {
    return Criptografa_Condicional(guardado, semente, false);
}

// The columns read as they are; the enciphered ones and the printer's kind are read apart.
using Forma = MapaLinha::Forma;
using R = TReg_MAPECF;

// The enciphered columns and the printer's kind as stored; each becomes its field after the read.
struct GuardadosECF {
    // These are kept as raw stored text until lerLinha converts each one into the record's field.
    QString serie, tipo, autenticacao, seqImport, somaDiario, terminal;
};
using G = GuardadosECF;
const MapaLinha::Tabela<G> kGuardadosECF{"mapecf",
                                         {{"ecf_serie_ecf", "", Forma::Texto255, &G::serie},
                                          {"ecf_tipo_ecf", "", Forma::Texto255, &G::tipo},
                                          {"ecf_autenticacao_soft", "", Forma::Texto255, &G::autenticacao},
                                          {"ecf_seq_import_file", "", Forma::Texto255, &G::seqImport},
                                          {"ecf_soma_diario", "", Forma::Texto255, &G::somaDiario},
                                          {"ecf_terminal_liberado", "", Forma::Texto255, &G::terminal}}};

// Read under a host parameter only.
const MapaLinha::Tabela<R> kSeriePAF{"mapecf", {{"ecf_num_serie_paf", "", Forma::Texto255, &R::NumSeriePAF}}};
// SeNaoNumero gives the value a non-numeric column takes: 1 for the sequential number, and 0 for
// COO and CRO.
const MapaLinha::Tabela<R> kMAPECF{
    "mapecf",
    {{"ecf_marca_ecf", "marca", Forma::Texto255, &R::Marca},
     {"ecf_modelo_ecf", "modelo", Forma::Texto255, &R::Modelo},
     {"ecf_versao_sb", "versaosb", Forma::Texto255, &R::VersaoSB},
     {"ecf_data_sb", "datasb", Forma::Data, &R::DataSB},
     {"ecf_hora_sb", "horasb", Forma::Texto255, &R::HoraSB},
     {"ecf_letra_leitura_mf", "letra", Forma::Texto255, &R::LetraLeituraMF},
     {"ecf_codigo_ecf_nacional", "codigo", Forma::Texto255, &R::CodigoECFNacional},
     {"ecf_numero_sequencial_ecf", "sequencial", Forma::Inteiro, &R::NumeroSequencialECF,
      MapaLinha::SeNaoNumero{1}},
     {"ecf_ativa", "ativa", Forma::Flag01, &R::Ativa},
     {"ecf_coo_ultimo_cupom_fiscal", "coo", Forma::Inteiro, &R::COOUltimoCupomFiscal,
      MapaLinha::SeNaoNumero{0}},
     {"ecf_cro_atual", "cro", Forma::Inteiro, &R::CROAtual, MapaLinha::SeNaoNumero{0}},
     {"ecf_dia_aberto", "diaaberto", Forma::Flag01, &R::DiaAberto},
     {"ecf_idx_driver", "driver", Forma::Inteiro, &R::IdxDriver},
     {"ecf_porta_com", "porta", Forma::Inteiro, &R::PortaCOM},
     {"ecf_fg", "fg", Forma::Inteiro, &R::Filial},
     {"ecf_num_credenciado", "credenciado", Forma::Texto255, &R::NumCredenciado}}};

// The comparison ignores case because the text is upper-cased first, so "ecf-mr" gives 2, while an
// empty or unknown text gives 0.
std::uint8_t tipoECF(const QString& texto) {
    const QString t = texto.toUpper();
    if (t == QLatin1String("ECF-PDV")) return 1;
    if (t == QLatin1String("ECF-MR")) return 2;
    return 0;
}

}  // namespace

TClass_HomologacaoECF::TClass_HomologacaoECF(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_HomologacaoECF")) {}

TClass_HomologacaoECF::~TClass_HomologacaoECF() = default;

void TClass_HomologacaoECF::lerLinha(TReg_MAPECF& r) const {
    const int c = Canal();
    // The record is reset first, so any field that is not read keeps its default. NumSeriePAF, for
    // example, stays empty when the host parameter is off.
    r = TReg_MAPECF{};
    G g;
    MapaLinha::le(c, kGuardadosECF, g, MapaLinha::Leitura::Estrita);
    if (ParametrosHost::Ligado(ParametroHost::LeSeriePAF))
        MapaLinha::le(c, kSeriePAF, r, MapaLinha::Leitura::Estrita);
    MapaLinha::le(c, kMAPECF, r, MapaLinha::Leitura::Estrita);
    r.SerieECF = decifrado(g.serie, kSementeSerieECF);
    r.TipoECF = tipoECF(g.tipo);
    r.AutenticacaoSoft = decifrado(g.autenticacao, kSementeAutenticacaoECF);
    // A sequence that is not numeric after passing through the cipher becomes 0.
    r.SeqImportFile = LC::InteiroOuPadrao(decifrado(g.seqImport, kSementeSeqImportECF), 0);
    r.SomaDiario = LC::MoedaEstrita(decifrado(g.somaDiario, kSementeSomaDiarioECF));
    // A blank or whitespace-only column is not passed through the cipher, and TerminalLiberado
    // stays empty.
    if (!g.terminal.trimmed().isEmpty()) r.TerminalLiberado = decifrado(g.terminal, kSementeTerminalECF);
}

void TClass_HomologacaoECF::CarregaLista_MAPECF(QString& status) {
    Protege(QStringLiteral("CarregaLista_MAPECF"), [&] {
        // The status starts as the default error, so an exception caught by Protege leaves that
        // error in place. It is cleared only after every row has been read.
        status = Status::kErroDefault;
        lista_.clear();
        const int c = Canal();
        const QString sql = QStringLiteral("select * from mapecf");
        Envia_SQL(sql);
        MapaLinha::ValoresNomeados().liga(c, sql);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        while (!Exec_SQL(c, EXEC_EOF)) {
            // emplace_back returns the new element, so each row is read in place at the end of the
            // list.
            lerLinha(lista_.emplace_back());
            Exec_SQL(c, EXEC_PROXIMO);
        }
        status.clear();
    });
}

void TClass_HomologacaoECF::Consultar_MAPECF(const QString& serie, QString& status) {
    Protege(QStringLiteral("Consultar_MAPECF"), [&] {
        status = Status::kErroDefault;
        // The current record is cleared before the query, so a serial that is not found leaves an
        // empty record and kEof.
        atual_ = TReg_MAPECF{};
        const int c = Canal();
        Envia_SQL(QStringLiteral("select * from mapecf where ecf_serie_ecf=:serie"));
        // The serial goes through the same cipher and seed as the column, so the equality test
        // compares stored forms.
        MapaLinha::Valores(c).texto(Criptografa_Condicional(serie, kSementeSerieECF, true));
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        lerLinha(atual_);
        status.clear();
    });
}

void TClass_HomologacaoECF::Get_ItemLista_MAPECF(int indice, TReg_MAPECF& reg, QString& status) const {
    // With 3 rows loaded, index 3 or -1 returns a cleared record and the error text. Index 2
    // copies the last row.
    reg = TReg_MAPECF{};
    if (indice < 0 || indice >= Get_QtdeLista_MAPECF()) {
        status = QStringLiteral("Indexador inválido");
        return;
    }
    reg = lista_[std::size_t(indice)];
    status.clear();
}
