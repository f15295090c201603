/*
 * Applies the agreement note type's rules. Validation runs the base checks and then refuses a note
 * type of -1 or a state registration of "-1". Both taxation setters first clear the rates with
 * ZeraAliquotas, then pick the kind and CST from the registration, the branch state or the note
 * type. SetCFOP validates and then hands the taxation and CFOP to GravaOrigemECST.
 */
#include "tax/TributacaoConvenio.h"

#include "framework/ParametrosHost.h"
#include "platform/host/dk_cmyf.h"
#include "framework/GenericException.h"

namespace {

// Marked noreturn, so each failed check ends at this call; the UTF-8 text becomes the Exception
// message.
[[noreturn]] void faltaConvenio(const char* texto) {
    throw Exception(QString::fromUtf8(texto));
}

}  // namespace

void TTributacaoConvenio::ValidaParametrosAlteraTributacaoConformeRegrasNota(const P_AlteraTributacao& p,
                                                                             const TTributacao* t) {
    TTributacaoInterfaceBase::ValidaParametrosAlteraTributacaoConformeRegrasNota(p, t);
    // The base checks run first, so their errors are thrown before this one; -1 marks no note
    // type.
    if (p.Tipo_NotaLancar == -1)
        faltaConvenio(" TTributacaoConvenio.ValidaParametrosAlteraTributacaoConformeRegrasNota -> Nenhum Tipo de Nota "
              "Informado.");
    // Compared as text, so only the exact string "-1" is refused; " -1" with spaces passes.
    if (p.InscricaoEstadual == u"-1")
        faltaConvenio(" TTributacaoConvenio.ValidaParametrosAlteraTributacaoConformeRegrasNota -> Nenhuma Inscriçao "
              "Estadual Informada.");
}

void TTributacaoConvenio::SetTributacaoNormal(P_AlteraTributacao& p, TTributacao& t) {
    ZeraAliquotas(t);
    t.IgnorarCodBeneficio = true;
    // Trimming makes " 0 " count as no registration too.
    const bool semInscricao = p.InscricaoEstadual.trimmed() == u"0";
    // Kind 3 and CST 41 are chosen only with no registration and a branch state other than PR; a
    // PR branch, or any other registration, gets kind 5 and CST 90.
    if (semInscricao && ParametrosHost::Texto(ParametroHost::UFFilialLogada) != u"PR") {
        t.TipoTributacao = 3;
        SetCST(t, 41);
    } else {
        t.TipoTributacao = 5;
        SetCST(t, 90);
    }
}

void TTributacaoConvenio::SetTributacaoSimplesNacional(P_AlteraTributacao& p, TTributacao& t) {
    ZeraAliquotas(t);
    t.TipoTributacao = 5;
    // Note type 2 takes CST 400; any other note type takes 90.
    SetCST(t, p.Tipo_NotaLancar == 2 ? 400 : 90);
}

void TTributacaoConvenio::ValidaParametrosAlteraCFOP(const P_AlteraCFOP& p, const TNI_LctoCFOP& cfop) {
    TTributacaoInterfaceBase::ValidaParametrosAlteraCFOP(p, cfop);
    if (cfop.lct_cfop_lcto <= 0) faltaConvenio(" TTributacaoConvenio.ValidaParametrosAlteraCFOP -> Nenhum CFOP Informado.");
    if (p.TipoOperacao == -1)
        faltaConvenio(" TTributacaoConvenio.ValidaParametrosAlteraCFOP -> Nenhum Tipo de Operacao Informado.");
}

void TTributacaoConvenio::SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) {
    // A CFOP of zero or less, or an operation type of -1, throws here before GravaOrigemECST
    // writes anything.
    ValidaParametrosAlteraCFOP(p, cfop);
    GravaOrigemECST(*p.Tributacao, cfop);
}
