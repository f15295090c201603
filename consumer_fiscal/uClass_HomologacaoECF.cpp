#include "consumer_fiscal/uClass_HomologacaoECF.h"

#include "framework/LeituraCampos.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

QString decifrado(int canal, const char* coluna, std::uint8_t semente) {
    return Criptografa_Condicional(Ret_Parametro(canal, QString::fromLatin1(coluna)), semente, false);
}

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
    r = TReg_MAPECF{};
    r.SerieECF = decifrado(c, "ecf_serie_ecf", kSementeSerieECF);
    if (ParametrosHost::Ligado(ParametroHost::LeSeriePAF))
        r.NumSeriePAF = Ret_Parametro(c, QStringLiteral("ecf_num_serie_paf"));
    r.TipoECF = tipoECF(Ret_Parametro(c, QStringLiteral("ecf_tipo_ecf")));
    r.Marca = Ret_Parametro(c, QStringLiteral("ecf_marca_ecf"));
    r.Modelo = Ret_Parametro(c, QStringLiteral("ecf_modelo_ecf"));
    r.VersaoSB = Ret_Parametro(c, QStringLiteral("ecf_versao_sb"));
    r.DataSB = LC::DataOuNula(c, QStringLiteral("ecf_data_sb"));
    r.HoraSB = Ret_Parametro(c, QStringLiteral("ecf_hora_sb"));
    r.LetraLeituraMF = Ret_Parametro(c, QStringLiteral("ecf_letra_leitura_mf"));
    r.CodigoECFNacional = Ret_Parametro(c, QStringLiteral("ecf_codigo_ecf_nacional"));
    r.NumeroSequencialECF = LC::InteiroPadrao(c, QStringLiteral("ecf_numero_sequencial_ecf"), 1);
    r.Ativa = LC::Flag(c, QStringLiteral("ecf_ativa"));
    r.AutenticacaoSoft = decifrado(c, "ecf_autenticacao_soft", kSementeAutenticacaoECF);
    r.SeqImportFile = LC::InteiroOuPadrao(decifrado(c, "ecf_seq_import_file", kSementeSeqImportECF), 0);
    r.SomaDiario = LC::MoedaEstrita(decifrado(c, "ecf_soma_diario", kSementeSomaDiarioECF));
    r.COOUltimoCupomFiscal = LC::InteiroPadrao(c, QStringLiteral("ecf_coo_ultimo_cupom_fiscal"), 0);
    r.CROAtual = LC::InteiroPadrao(c, QStringLiteral("ecf_cro_atual"), 0);
    r.DiaAberto = LC::Flag(c, QStringLiteral("ecf_dia_aberto"));
    r.IdxDriver = LC::Inteiro(c, QStringLiteral("ecf_idx_driver"));
    if (!Ret_Parametro(c, QStringLiteral("ecf_terminal_liberado")).trimmed().isEmpty())
        r.TerminalLiberado = decifrado(c, "ecf_terminal_liberado", kSementeTerminalECF);
    r.PortaCOM = LC::Inteiro(c, QStringLiteral("ecf_porta_com"));
    r.Filial = LC::Inteiro(c, QStringLiteral("ecf_fg"));
    r.NumCredenciado = Ret_Parametro(c, QStringLiteral("ecf_num_credenciado"));
}

void TClass_HomologacaoECF::CarregaLista_MAPECF(QString& status) {
    Protege(QStringLiteral("CarregaLista_MAPECF"), [&] {
        status = Status::kErroDefault;
        lista_.clear();
        const int c = Canal();
        Envia_SQL(QStringLiteral("select * from mapecf"));
        Instr_SQL(c, 1, SQL_SEM_PARAMETROS, QString());
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        while (!Exec_SQL(c, EXEC_EOF)) {
            lerLinha(lista_.emplace_back());
            Exec_SQL(c, EXEC_PROXIMO);
        }
        status.clear();
    });
}

void TClass_HomologacaoECF::Consultar_MAPECF(const QString& serie, QString& status) {
    Protege(QStringLiteral("Consultar_MAPECF"), [&] {
        status = Status::kErroDefault;
        atual_ = TReg_MAPECF{};
        const int c = Canal();
        Envia_SQL(QStringLiteral("select * from mapecf where ecf_serie_ecf=:serie"));
        Instr_SQL(c, 1, SQL_TEXTO, Criptografa_Condicional(serie, kSementeSerieECF, true));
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
    reg = TReg_MAPECF{};
    if (indice < 0 || indice >= Get_QtdeLista_MAPECF()) {
        status = QStringLiteral("Indexador inválido");
        return;
    }
    reg = lista_[std::size_t(indice)];
    status.clear();
}
