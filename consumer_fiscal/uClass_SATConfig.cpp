/*
 * Loads and tests the S@T parameters row of a branch and builds the offer shown by the note
 * operation list. Consultar reads satpar strictly through kSATPAR, then deciphers the environment
 * and the e-mail password with kSementeSenha; Cifrar produces the stored form of such values.
 * Oferta_SAT first checks that a row exists and only then reads it, turning any failure into a
 * flag.
 */
#include "consumer_fiscal/uClass_SATConfig.h"

#include "fiscal/SegredosFiscais.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

// Read strictly; the environment is read apart and the e-mail password as stored, enciphered.
using Forma = MapaLinha::Forma;
using R = TReg_SATPAR;
const MapaLinha::Tabela<R> kSATPAR{
    "satpar",
    {{"par_fg", "fg", Forma::Texto, &R::par_fg},
     {"par_versao_layout", "versao", Forma::Inteiro, &R::par_versao_layout},
     {"par_codigo_ativacao", "ativacao", Forma::Texto, &R::par_codigo_ativacao},
     {"par_assinatura_ac", "assinatura", Forma::TextoLongo, &R::par_assinatura_ac},
     {"par_tipo_certificado", "certificado", Forma::Inteiro, &R::par_tipo_certificado},
     {"par_servidor_email", "servidor", Forma::Texto, &R::par_servidor_email},
     {"par_porta_email", "porta", Forma::Inteiro, &R::par_porta_email},
     {"par_tipo_conexao_email", "conexao", Forma::Inteiro, &R::par_tipo_conexao_email},
     {"par_usuario_email", "usuario", Forma::Texto, &R::par_usuario_email},
     {"par_senha_email", "senha", Forma::Texto, &R::par_senha_email},
     {"par_assunto_email", "assunto", Forma::Texto, &R::par_assunto_email},
     {"par_mensagem_email", "mensagem", Forma::TextoLongo, &R::par_mensagem_email},
     {"par_chave_acesso_validador", "validador", Forma::TextoLongo, &R::par_chave_acesso_validador}}};

}  // namespace

TClass_SATConfig::TClass_SATConfig(int canal) : TClass_Base(canal, QStringLiteral("TClass_SATConfig")) {
    Init_Reg_SATPAR(reg_);
}

TClass_SATConfig::~TClass_SATConfig() {
    // Drops the list without creating a new one.
    Free_CreatePtr(false);
}

QString TClass_SATConfig::Cifrar(const QString& texto) {
    return Criptografa_String(true, texto, kSementeSenha, true);
}

void TClass_SATConfig::Consultar_ByFilial(int filial, QString& status) {
    Consultar(QString::number(filial), status);
}

void TClass_SATConfig::Consultar(const QString& filial, QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        // Without the right to query, the record is left untouched and the status carries the
        // rights message.
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        // Reset before the query, so a branch with no row leaves the defaults plus the branch
        // asked for.
        Init_Reg_SATPAR(reg_);
        const int c = Canal();
        Envia_SQL(QStringLiteral("select * from satpar where par_fg = :fg"));
        // The branch is given as text but bound as an integer parameter.
        MapaLinha::Valores(c).add(SQL_INTEIRO, filial);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            reg_.par_fg = filial;
            return;
        }
        TReg_SATPAR& r = reg_;
        MapaLinha::le(c, kSATPAR, r, MapaLinha::Leitura::Estrita);
        // The environment deciphers to a text whose first character is its digit; an empty one
        // is no environment at all.
        const QString ambiente = Decifra_Segredo(LC::Texto(c, QStringLiteral("par_ambiente")), kSementeSenha,
                                                 QStringLiteral("par_ambiente"));
        // Only the first deciphered character is taken, and it is read strictly as an integer.
        r.par_ambiente = static_cast<std::uint8_t>(LC::InteiroEstrito(ambiente.left(1)));
        // The password is read from the table in stored form and deciphered here, after the table
        // read.
        r.par_senha_email =
            Decifra_Segredo(r.par_senha_email, kSementeSenha, QStringLiteral("par_senha_email"));
        status.clear();
    });
}

bool TClass_SATConfig::HasConfig_ByFilial(int filial) {
    return HasConfig(QString::number(filial));
}

bool TClass_SATConfig::HasConfig(const QString& filial) {
    return Protege(QStringLiteral("HasConfig"), [&] {
        Envia_SQL(QStringLiteral("select * from satpar where par_fg = :fg"));
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, filial);
        Exec_SQL(Canal(), EXEC_ABRIR);
        return Get_LastColunas_Selecionadas(Canal()) == 1;
    });
}

void TClass_SATConfig::Free_CreatePtr(bool recriar) {
    Protege(QStringLiteral("Free_CreatePtr"), [&] {
        lista_.reset();
        // false leaves no list at all; true leaves an empty one.
        if (recriar) lista_ = std::make_unique<std::vector<std::unique_ptr<TReg_SATPAR>>>();
    });
}

OperacoesNota::TConfigOferta Oferta_SAT(int filial) {
    OperacoesNota::TConfigOferta oferta;
    TClass_SATConfig config(3);
    oferta.Existe = config.HasConfig_ByFilial(filial);
    if (!oferta.Existe) return oferta;
    QString status;
    // A standard exception from the read becomes the default error status, so it counts as a
    // failure.
    try {
        config.Consultar_ByFilial(filial, status);
    } catch (const std::exception&) {
        status = Status::kErroDefault;
    }
    // "<.EOF.>" and the rights message count as failures too; only "" loaded is a success.
    oferta.Falhou = !status.isEmpty();
    TReg_SATPAR reg;
    config.Get_Registro(reg);
    // Taken from the record in every case. After a failed read it holds whatever the read left
    // there.
    oferta.Ambiente = reg.par_ambiente;
    return oferta;
}
