/*
 * Works out which SEFAZ environment a terminal works in and whether a homologation database must
 * refuse a branch. The homologation mark is read from parkey on a given channel; a missing row
 * means a normal database, and a read failure raises. Get_AmbienteTrabalho maps a configured
 * environment to a working one, asking the database only when no permission text is given.
 * AmbienteSEFAZBloqueado asks that question once, then reads the branch's NF-e, NFC-e and PAF rows
 * on the object's channel and blocks on any working environment other than 1 or 2.
 */
#include "fiscal/uClass_AmbienteSEFAZ.h"

#include "fiscal/SegredosFiscais.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {
// Compared after trimming and upper-casing the stored key.
const QString kMarcaHomologacao = QStringLiteral("HOMOLOGACAOSEFAZNFE");
// Passed by the three branch checks, so Get_AmbienteTrabalho skips its own database query.
// AmbienteSEFAZBloqueado has already found the database to be a homologation one.
const QString kPermitido = QStringLiteral("TRUE");

// Opens a statement on the channel with the branch bound as :fg; true when a row came.
bool abreFilial(int canal, const QString& sql, int filial) {
    Envia_SQL(sql);
    // Binds the branch as :fg for the statement just sent, before it is opened.
    MapaLinha::Valores(canal).inteiro(filial);
    Exec_SQL(canal, EXEC_ABRIR);
    // No configuration row for the branch returns false, and the callers then do not block.
    return !Exec_SQL(canal, EXEC_EOF);
}
}  // namespace

TClass_AmbienteSEFAZ::TClass_AmbienteSEFAZ(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_AmbienteSEFAZ")) {}

bool TClass_AmbienteSEFAZ::isSessaoHomologacao(int canal) {
    // A mark that cannot be read is no answer: taken as "not a homologation database" it would let a
    // production configuration work on a test database. The failure goes to the caller.
    try {
        Envia_SQL(
            QStringLiteral("select key_key from parkey  where key_usuario = :keyusuario and key_session = "
                           ":keysession and key_key = :keykey"));
        MapaLinha::Valores v(canal);
        // The mark is bound three times, once each for user, session and key, in the order the
        // placeholders appear.
        for (int i = 0; i < 3; ++i) v.texto(kMarcaHomologacao);
        Exec_SQL(canal, EXEC_ABRIR);
        // A database without the mark is a normal one; only a failure raises.
        if (Exec_SQL(canal, EXEC_EOF)) return false;
        return LeituraCampos::Texto(canal, QStringLiteral("key_key")).trimmed().toUpper() ==
               kMarcaHomologacao;
    } catch (const std::exception& e) {
        Raise_ErroGenerico(QStringLiteral("TClass_AmbienteSEFAZ"), QStringLiteral("isSessaoHomologacao"), e);
    }
}

int TClass_AmbienteSEFAZ::Get_AmbienteTrabalho(int configurado, const QString& permissao) {
    // Example: configured 0 with "TRUE" gives 3 and blocks; configured 1 with "TRUE" gives 2 and
    // passes.
    const bool homologacao = permissao.isEmpty() ? SessaoHomologacao() : permissao == kPermitido;
    if (configurado == 0) return homologacao ? 3 : 2;
    if (configurado == 1) return homologacao ? 2 : 1;
    return 0;
}

int TClass_AmbienteSEFAZ::Get_AmbienteTrabalhoPAF(int codigoPAF, const QString& permissao) {
    // Example: a PAF code of 1 maps to configured 1. Any other code maps to 0 and, with "TRUE",
    // gives 3.
    return Get_AmbienteTrabalho(codigoPAF == 1 ? 1 : 0, permissao);
}

bool TClass_AmbienteSEFAZ::AmbienteSEFAZBloqueado(int filial) {
    return Protege(QStringLiteral("AmbienteSEFAZBloqueado"), [&] {
        // A normal database never blocks, and the branch tables are not read.
        if (!SessaoHomologacao()) return false;
        const bool nfe = NFeBloqueada(filial);
        const bool nfce = NFCeBloqueada(filial);
        const bool paf = PAFBloqueado(filial);
        return nfe || nfce || paf;
    });
}

bool TClass_AmbienteSEFAZ::NFeBloqueada(int filial) {
    if (!abreFilial(Canal(), QStringLiteral("select nfe_fg,nfe_ambiente from parnfe where nfe_fg = :fg"),
                    filial))
        return false;
    return bloqueia(
        Get_AmbienteTrabalho(LeituraCampos::Inteiro(Canal(), QStringLiteral("nfe_ambiente")), kPermitido));
}

bool TClass_AmbienteSEFAZ::NFCeBloqueada(int filial) {
    if (!abreFilial(
            Canal(),
            QStringLiteral("select nfce_fg,nfce_ambiente,scf_cliente from parnfce left join scfemp on "
                           "scf_fg = nfce_fg where nfce_fg = :fg"),
            filial))
        return false;
    // The left join may bring no company row; the client number is then 0.
    const int cliente = LeituraCampos::InteiroPadrao(Canal(), QStringLiteral("scf_cliente"), 0);
    // The NFC-e environment is stored as text and is turned into a code by
    // DescriptografarAmbienteNFCe with the client number as text.
    const int ambiente = DescriptografarAmbienteNFCe(
        LeituraCampos::Texto(Canal(), QStringLiteral("nfce_ambiente")), QString::number(cliente));
    return bloqueia(Get_AmbienteTrabalho(ambiente, kPermitido));
}

bool TClass_AmbienteSEFAZ::PAFBloqueado(int filial) {
    if (!abreFilial(Canal(),
                    QStringLiteral("select paf_fg,paf_ambiente from paffisco_config where paf_fg = :fg"),
                    filial))
        return false;
    // An empty PAF environment reads as 1, the homologation code, so it does not block.
    return bloqueia(Get_AmbienteTrabalhoPAF(
        LeituraCampos::InteiroPadrao(Canal(), QStringLiteral("paf_ambiente"), 1), kPermitido));
}
