/*
 * Plain value object for one state rule: every setting is a getter and setter pair with no checks
 * between settings. The DAO fills it column by column, and callers read single settings. A
 * default-built object also serves as the lookup key, where only state and regime are read.
 */
#pragma once
// How a state treats a few disputed points of ICMS for branches of one tax regime (one row of
// parregrauf). Enumerations hold 0 when the value is not informed; see RegraUFUtil.

#include <QString>
#include <cstdint>

class TRegraUF {
public:
    TRegraUF() = default;

    const QString& GetUF() const { return uf_; }
    // Both texts are cut to 255 characters, so a longer value is stored truncated without error.
    void SetUF(const QString& v) { uf_ = v.left(255); }
    std::uint8_t GetEnquadramento() const { return enquadramento_; }
    void SetEnquadramento(std::uint8_t v) { enquadramento_ = v; }
    std::uint8_t GetDestacarTribDevolucao() const { return destacarTribDevolucao_; }
    void SetDestacarTribDevolucao(std::uint8_t v) { destacarTribDevolucao_ = v; }
    std::uint8_t GetDestacarTrib5929() const { return destacarTrib5929_; }
    void SetDestacarTrib5929(std::uint8_t v) { destacarTrib5929_ = v; }
    // VerificaDestacarTrib5104 treats only 2 (stored 1) as showing the tax on CFOP 5104; 0 and 1
    // let ICMS be zeroed.
    std::uint8_t GetDestacarTrib5104() const { return destacarTrib5104_; }
    void SetDestacarTrib5104(std::uint8_t v) { destacarTrib5104_ = v; }
    std::uint8_t GetDestacarICMSDesonerado() const { return destacarICMSDesonerado_; }
    void SetDestacarICMSDesonerado(std::uint8_t v) { destacarICMSDesonerado_ = v; }
    std::uint8_t GetIcmsRetAnt() const { return icmsRetAnt_; }
    void SetIcmsRetAnt(std::uint8_t v) { icmsRetAnt_ = v; }
    std::uint8_t GetDifal() const { return difal_; }
    void SetDifal(std::uint8_t v) { difal_ = v; }
    std::uint8_t GetDestacarFCP() const { return destacarFCP_; }
    void SetDestacarFCP(std::uint8_t v) { destacarFCP_ = v; }
    const QString& GetCodBeneficio() const { return codBeneficio_; }
    void SetCodBeneficio(const QString& v) { codBeneficio_ = v.left(255); }
    std::uint8_t GetConverterCSTTransf() const { return converterCSTTransf_; }
    void SetConverterCSTTransf(std::uint8_t v) { converterCSTTransf_ = v; }
    std::uint8_t GetIsencaoParcial() const { return isencaoParcial_; }
    void SetIsencaoParcial(std::uint8_t v) { isencaoParcial_ = v; }
    std::uint8_t GetDestacarTribDevolucaoFora() const { return destacarTribDevolucaoFora_; }
    void SetDestacarTribDevolucaoFora(std::uint8_t v) { destacarTribDevolucaoFora_ = v; }

private:
    QString uf_;
    // Holds the in-memory code that ConverteA produces (1 normal, 2 Simples Nacional, 0 not
    // informed); ConverteB maps it back for the query.
    std::uint8_t enquadramento_ = 0;
    std::uint8_t destacarTribDevolucao_ = 0;
    std::uint8_t destacarTrib5929_ = 0;
    std::uint8_t destacarTrib5104_ = 0;
    // Returned as the relief mode only for same-state operations with a relief CST; when no rule
    // exists, 0 reaches the taxation instead.
    std::uint8_t destacarICMSDesonerado_ = 0;
    // Kept as read, not remapped; the DAO's advance-retention query matches the stored value 1.
    std::uint8_t icmsRetAnt_ = 0;
    std::uint8_t difal_ = 0;
    // FCP is shown unless a rule says otherwise.
    std::uint8_t destacarFCP_ = 1;
    QString codBeneficio_;
    std::uint8_t converterCSTTransf_ = 0;
    // Either 1 to 3 from the table, or 3 forced by the DAO for a Simples Nacional rule; ConverteF
    // turns it into the calculators' code.
    std::uint8_t isencaoParcial_ = 0;
    std::uint8_t destacarTribDevolucaoFora_ = 0;
};
