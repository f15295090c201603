#include "consumer_fiscal/uClass_SATConfig.h"

#include "fiscal/SegredosFiscais.h"
#include "framework/LeituraCampos.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

std::uint8_t byteEstrito(int canal, const char* coluna) {
    return static_cast<std::uint8_t>(LC::InteiroEstrito(Ret_Parametro(canal, QString::fromLatin1(coluna))));
}

}  // namespace

TClass_SATConfig::TClass_SATConfig(int canal) : TClass_Base(canal, QStringLiteral("TClass_SATConfig")) {
    Init_Reg_SATPAR(reg_);
}

TClass_SATConfig::~TClass_SATConfig() {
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
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        Init_Reg_SATPAR(reg_);
        const int c = Canal();
        Envia_SQL(QStringLiteral("select * from satpar where par_fg = :fg"));
        Instr_SQL(c, 1, SQL_INTEIRO, filial);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            reg_.par_fg = filial;
            return;
        }
        TReg_SATPAR& r = reg_;
        r.par_fg = Ret_Parametro(c, QStringLiteral("par_fg"));
        // The environment deciphers to a text whose first character is its digit; an empty one
        // is no environment at all.
        const QString ambiente = Decifra_Segredo(Ret_Parametro(c, QStringLiteral("par_ambiente")),
                                                 kSementeSenha, QStringLiteral("par_ambiente"));
        r.par_ambiente = static_cast<std::uint8_t>(LC::InteiroEstrito(ambiente.left(1)));
        r.par_versao_layout = byteEstrito(c, "par_versao_layout");
        r.par_codigo_ativacao = Ret_Parametro(c, QStringLiteral("par_codigo_ativacao"));
        r.par_assinatura_ac = LC::TextoLongo(c, QStringLiteral("par_assinatura_ac"));
        r.par_tipo_certificado = byteEstrito(c, "par_tipo_certificado");
        r.par_servidor_email = Ret_Parametro(c, QStringLiteral("par_servidor_email"));
        r.par_porta_email = LC::InteiroEstrito(Ret_Parametro(c, QStringLiteral("par_porta_email")));
        r.par_tipo_conexao_email = byteEstrito(c, "par_tipo_conexao_email");
        r.par_usuario_email = Ret_Parametro(c, QStringLiteral("par_usuario_email"));
        r.par_senha_email = Decifra_Segredo(Ret_Parametro(c, QStringLiteral("par_senha_email")),
                                            kSementeSenha, QStringLiteral("par_senha_email"));
        r.par_assunto_email = Ret_Parametro(c, QStringLiteral("par_assunto_email"));
        r.par_mensagem_email = LC::TextoLongo(c, QStringLiteral("par_mensagem_email"));
        r.par_chave_acesso_validador = LC::TextoLongo(c, QStringLiteral("par_chave_acesso_validador"));
        status.clear();
    });
}

bool TClass_SATConfig::HasConfig_ByFilial(int filial) {
    return HasConfig(QString::number(filial));
}

bool TClass_SATConfig::HasConfig(const QString& filial) {
    return Protege(QStringLiteral("HasConfig"), [&] {
        Envia_SQL(QStringLiteral("select * from satpar where par_fg = :fg"));
        Instr_SQL(Canal(), 1, SQL_INTEIRO, filial);
        Exec_SQL(Canal(), EXEC_ABRIR);
        return Get_LastColunas_Selecionadas(Canal()) == 1;
    });
}

void TClass_SATConfig::Free_CreatePtr(bool recriar) {
    Protege(QStringLiteral("Free_CreatePtr"), [&] {
        lista_.reset();
        if (recriar) lista_ = std::make_unique<std::vector<std::unique_ptr<TReg_SATPAR>>>();
    });
}

OperacoesTela::TConfigOferta Oferta_SAT(int filial) {
    OperacoesTela::TConfigOferta oferta;
    TClass_SATConfig config(3);
    oferta.Existe = config.HasConfig_ByFilial(filial);
    if (!oferta.Existe) return oferta;
    QString status;
    try {
        config.Consultar_ByFilial(filial, status);
    } catch (const std::exception&) {
        status = Status::kErroDefault;
    }
    oferta.Falhou = !status.isEmpty();
    TReg_SATPAR reg;
    config.Get_Registro(reg);
    oferta.Ambiente = reg.par_ambiente;
    return oferta;
}
