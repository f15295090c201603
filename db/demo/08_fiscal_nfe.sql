-- Demo NF-e configuration: branch 1 (the matrix, SP) issues NF-e of layout 4.00 in homologation
-- with the company's A1 certificate. The certificate itself is never in this file: scripts/run
-- makes one with OpenSSL on first use (scripts/certificado_demo) under .local/ and stores it in
-- certificadodigital, with its serial number and dates in this row. Its password, "demo-a1", is
-- kept here enciphered as every stored password is.

insert into parnfe (nfe_fg, nfe_ambiente, nfe_versao, nfe_timeout, nfe_tipo_certificado, nfe_senha_certificado,
  nfe_orientacao_danfe, nfe_impressao_danfe, nfe_assunto_email, nfe_mensagem_email, nfe_venda_nao_presencial)
values
  (1, 1, 3, 30000, 0, '1DEC32A8411A1763', 1, '0', 'NF-e DROGARIA EXEMPLO',
   'Segue o XML da NF-e emitida pela DROGARIA EXEMPLO.', '0');

-- The company's accountant may download the branch's XML.
insert into parnfe1 (nfe_fg, nfe_cpf_cnpj, nfe_razao) values
  (1, '11444777000161', 'CONTABILIDADE EXEMPLO LTDA');

-- The technical responsible of the system and its CSRT code in SP (enciphered).
insert into resptecnico (rt_id, rt_cnpj, rt_contato, rt_email, rt_telefone, rt_situacao) values
  (1, '11444777000161', 'SUPORTE FISCAL', 'fiscal@exemplo.com.br', '(11) 3000-0099', 0);
insert into csrtuf (csrt_uf, csrt_id, csrt_codigo, csrt_situacao) values
  ('SP', 1, '3DED2144C19AB2DC6F98B43BEA311F247AE5', 0);
