-- Customers and agreements: the employer agreements (caremp) with their blocked product types,
-- contract lines and billing keys; the customer register (cadcli and its satellites), the
-- memberships of customers in agreements (clicnv), dependents and their cards, the
-- card-administrator links, consent status and the change log; the packed views the reader joins.

create table caremp (
  emp_empresa int not null,
  emp_razao varchar(60) not null default '',
  emp_endereco varchar(60) not null default '',
  emp_endereco_num varchar(10) not null default '',
  emp_bairro int not null default 0,
  emp_telefone varchar(20) not null default '',
  emp_cep varchar(10) not null default '',
  emp_cidade int not null default 0,
  emp_cnpj varchar(20) not null default '',
  emp_inscricao varchar(20) not null default '',
  emp_desc_vda_aprazo decimal(15,2) not null default 0,
  emp_desc_vda_avista decimal(15,2) not null default 0,
  emp_desc_vda_cheque decimal(15,2) not null default 0,
  emp_desc_vda_cartao decimal(15,2) not null default 0,
  emp_desc_empresa decimal(15,2) not null default 0,
  emp_ult_cod_cliente bigint not null default 1,
  emp_vencimento int not null default 1,
  emp_fechamento int not null default 0,
  emp_exportar char(1) not null default '1',
  emp_cobrar_juros char(1) not null default '1',
  emp_contato varchar(40) not null default '',
  emp_convenio tinyint not null default 0,
  emp_dias_bloquear int not null default 0,
  emp_mensagem text null,
  emp_modo_pagto1 int null,
  emp_modo_pagto2 int null,
  emp_modo_pagto3 int null,
  emp_modo_pagto4 int null,
  emp_modo_pagto5 int null,
  emp_bloq_descto_mp varchar(5) not null default '',
  emp_bloq_alt_desc_cnv_vda char(1) not null default '0',
  emp_carrencia int not null default 0,
  emp_desc_tp char(1) not null default '0',
  emp_bloq_avista char(1) not null default '0',
  emp_bloq_tp varchar(30) not null default '',
  emp_pedir_requisicao char(1) not null default '0',
  emp_situacao tinyint not null default 0,
  emp_observacao varchar(255) not null default '',
  emp_fg_acesso int not null default 0,
  emp_fat_mes_atual tinyint not null default 0,
  emp_lib_desc_promo char(1) not null default '0',
  emp_bloq_desc_tele char(1) not null default '0',
  emp_bloq_fidelidade char(1) not null default '0',
  emp_manter_clientes_viaconfig char(1) not null default '0',
  emp_exigir_cpf_cnpj char(1) not null default '0',
  emp_email text null,
  emp_grupo_prc_fabrica varchar(30) not null default '',
  emp_tabloide char(1) not null default '0',
  emp_dias_lim_pos_vcto int null,
  emp_fax varchar(20) not null default '',
  emp_dt_cadastro date null,
  emp_software_fidelidade tinyint null,
  emp_lib_mod_pgtos varchar(255) not null default '---',
  emp_fantasia varchar(60) not null default '',
  emp_comissao_cod_vend int not null default 0,
  emp_comissao_perc decimal(15,4) not null default 0,
  emp_banco varchar(10) not null default '',
  emp_agencia varchar(10) not null default '',
  emp_conta_corrente varchar(20) not null default '',
  emp_conta_corrente_oper varchar(5) not null default '',
  emp_vias_autorizacao int not null default 0,
  emp_emitir_nota char(1) not null default '0',
  emp_juros_apos_dt_limite char(1) not null default '1',
  emp_dia_fech_carencia_vcto char(1) not null default '0',
  emp_calculo_limite_credito int not null default 0,
  emp_cod_integracao varchar(30) not null default '',
  emp_exigir_autorizacao_venda tinyint not null default 0,
  emp_subsidio decimal(15,2) not null default 0,
  emp_cod_cliente_subsidio bigint not null default 0,
  emp_subsidio_com_receita char(1) not null default '0',
  emp_subsidio_somente_titular char(1) not null default '0',
  emp_isentar_taxa_tele_entrega char(1) not null default '0',
  emp_cod_cnv_emissao_nota_convenio int not null default 0,
  emp_venda_pbm_aprazo char(1) not null default '0',
  emp_praticar_menor_preco varchar(2) null,
  emp_complemento varchar(60) not null default '',
  emp_alertatermoconsentimento char(1) not null default '0',
  emp_lgpd_codigo_operacao varchar(5) null,
  emp_lgpd_aceite_cliente varchar(5) null,
  primary key (emp_empresa)
) engine=InnoDB default charset=latin1;

-- Product types an agreement may not buy.
create table carempbloqtp (
  emp_empresa int not null,
  emp_tipo_produto int not null,
  primary key (emp_empresa, emp_tipo_produto)
) engine=InnoDB default charset=latin1;

-- Lines of an agreement's automatic-debit contract.
create table caraut (
  aut_empresa int not null,
  aut_linha int not null,
  aut_mensagem varchar(255) not null default '',
  primary key (aut_empresa, aut_linha)
) engine=InnoDB default charset=latin1;

-- Billing keys of an agreement; the open ones (key_pago 0) make its balance. A closed entry names
-- its closing by the closing's billing key text (branch in 4 digits, key in 18), as the agreement
-- note's billing keys give it.
create table carkey (
  key_fg int not null,
  key_id bigint not null,
  key_empresa int not null,
  key_pago tinyint not null default 0,
  key_dt_cobranca date null,
  key_valortotal decimal(15,2) not null default 0,
  key_id_agrup_fech varchar(22) not null default '',
  key_has_nf_emitida char(1) not null default '0',
  primary key (key_fg, key_id),
  key carkey_empresa (key_empresa, key_pago, key_dt_cobranca)
) engine=InnoDB default charset=latin1;

create table cadcli (
  cli_codigo bigint not null,
  cli_nome varchar(60) not null default '',
  cli_endereco varchar(60) not null default '',
  cli_endereco_num varchar(10) not null default '',
  cli_cidade int not null default 0,
  cli_bairro int not null default 0,
  cli_complemento varchar(60) not null default '',
  cli_proximo varchar(60) not null default '',
  cli_cep varchar(10) not null default '',
  cli_telefone varchar(20) not null default '',
  cli_celular varchar(20) not null default '',
  cli_email text null,
  cli_dt_nascto date null,
  cli_local_nascto varchar(40) not null default '',
  cli_sexo int not null default 0,
  cli_cpf_cnpj varchar(20) not null default '',
  cli_doc_numero varchar(20) not null default '',
  cli_doc_tipo_docto int not null default 1,
  cli_doc_orgao_exp varchar(10) not null default '',
  cli_doc_uf char(2) not null default '',
  cli_ie varchar(20) not null default '',
  cli_tipo_contribuinte int not null default 1,
  cli_suframa varchar(10) not null default '',
  cli_senha int not null default 0,
  cli_nome_pai varchar(60) not null default '',
  cli_nome_mae varchar(60) not null default '',
  cli_estado_civil int not null default 0,
  cli_conjuge varchar(60) not null default '',
  cli_dt_nascto_conj date null,
  cli_renda_familiar decimal(15,2) not null default 0,
  cli_casa_propria char(1) not null default '0',
  cli_tempo_resid int not null default 0,
  cli_spc char(1) not null default '0',
  cli_nao_ligar_pv char(1) not null default '0',
  cli_conta_contabil int not null default 0,
  cli_pontuacao int not null default 0,
  cli_beneficio int not null default 0,
  cli_controle int not null default 0,
  cli_cod_vend int not null default 0,
  cli_dt_add_alt date null,
  cli_nsu_kv7 decimal(24,0) null,
  -- The digits of the CPF/CNPJ as stored, so that one typed with or without its mask is found
  -- through an index instead of stripping every row of the register.
  cli_cpf_cnpj_numeros varchar(20) as (replace(replace(replace(cli_cpf_cnpj, '-', ''), '.', ''), '/', '')) stored,
  primary key (cli_codigo),
  key cadcli_nome (cli_nome),
  key cadcli_cpf_cnpj (cli_cpf_cnpj),
  key cadcli_cpf_cnpj_numeros (cli_cpf_cnpj_numeros),
  key cadcli_nsu_kv7 (cli_nsu_kv7)
) engine=InnoDB default charset=latin1;

-- Extra flags of a customer.
create table cadcli2 (
  cli_codigo bigint not null,
  cli_iss_retido_nfse char(1) not null default '0',
  cli_termoassinado char(1) not null default '0',
  cli_anonimizado char(1) not null default '0',
  primary key (cli_codigo)
) engine=InnoDB default charset=latin1;

-- Personal references of a customer.
create table cliref (
  ref_cliente bigint not null,
  ref_referencia1 varchar(255) not null default '',
  ref_referencia2 varchar(255) not null default '',
  ref_referencia3 varchar(255) not null default '',
  ref_referencia4 varchar(255) not null default '',
  primary key (ref_cliente)
) engine=InnoDB default charset=latin1;

-- Membership of a customer in an agreement (situation 1 blocked, 2 suspended, 3 inactive, 9 deleted).
create table clicnv (
  cnv_cliente bigint not null,
  cnv_empresa int not null,
  cnv_num_cartao varchar(30) not null default '',
  cnv_matricula varchar(30) not null default '',
  cnv_identificacao int null,
  cnv_cartao_entregue char(1) null,
  cnv_bloq_pbm_aprazo char(1) not null default '0',
  cnv_dia_vecto int not null default 0,
  cnv_prazo int not null default 0,
  cnv_carencia int not null default 0,
  cnv_cobrar_juros char(1) not null default '0',
  cnv_limite_credito decimal(15,2) not null default 0,
  cnv_juros_atraso char(1) not null default '0',
  cnv_desc_avista decimal(15,2) not null default 0,
  cnv_desc_aprazo decimal(15,2) not null default 0,
  cnv_desc_cheque decimal(15,2) not null default 0,
  cnv_desc_cartao decimal(15,2) not null default 0,
  cnv_situacao int not null default 0,
  cnv_dt_cadastro date null,
  cnv_dt_alt_sit date null,
  cnv_dt_ult_alteracao date null,
  cnv_curva_abc varchar(2) not null default '',
  cnv_dt_ult_compra date null,
  cnv_vlr_maior_cpr decimal(15,2) not null default 0,
  cnv_banco int not null default 0,
  cnv_agencia varchar(10) not null default '',
  cnv_conta_corrente varchar(20) not null default '',
  cnv_operacao_conta varchar(5) not null default '',
  cnv_empr_trab varchar(60) not null default '',
  cnv_ende_trab varchar(60) not null default '',
  cnv_num_trab varchar(10) not null default '',
  cnv_bairro_trab int not null default 0,
  cnv_fone_trab varchar(20) not null default '',
  cnv_funcao varchar(40) not null default '',
  cnv_data_admissao date null,
  cnv_mensagem varchar(250) null,
  cnv_observacao text null,
  cnv_bloquear_sistema_fidelidade char(1) not null default '0',
  cnv_integracao_fidelidade int not null default 0,
  cnv_colaborador_fidelizou_marka int not null default 0,
  cnv_copia_endereco char(1) not null default '0',
  cnv_copia_cpf char(1) not null default '0',
  cnv_copia_rg char(1) not null default '0',
  cnv_liberar_cobranca_te char(1) not null default '0',
  cnv_fg_gravou_cadastro int not null default 0,
  cnv_usuario_gravou_cadastro varchar(30) not null default '',
  cnv_cidade_trab int not null default 0,
  cnv_praticar_menor_preco int null,
  primary key (cnv_cliente, cnv_empresa),
  key clicnv_empresa (cnv_empresa),
  key clicnv_matricula (cnv_matricula),
  key clicnv_cartao (cnv_num_cartao)
) engine=InnoDB default charset=latin1;

create table cadclidep (
  dep_cliente bigint not null,
  dep_codigo bigint not null,
  dep_razao varchar(60) not null default '',
  dep_vinculo_titular varchar(30) not null default '',
  dep_telefone varchar(20) not null default '',
  dep_dt_nascto date null,
  dep_situacao int not null default 0,
  dep_senha int not null default 0,
  primary key (dep_cliente, dep_codigo)
) engine=InnoDB default charset=latin1;

-- A dependent's card in an agreement.
create table clicnvdep (
  dep_cliente bigint not null,
  dep_codigo bigint not null,
  dep_empresa int not null,
  dep_cartao varchar(30) not null default '',
  dep_limite_cred decimal(15,2) not null default 0,
  dep_str_info varchar(255) not null default '',
  dep_liberado int not null default 0,
  primary key (dep_cliente, dep_codigo, dep_empresa),
  key clicnvdep_cartao (dep_cartao)
) engine=InnoDB default charset=latin1;

-- Companies registered at the card administrators.
create table paradm3 (
  par_codigo_adm varchar(20) not null,
  par_cod_empresa varchar(30) not null,
  par_descricao_empresa varchar(100) not null default '',
  primary key (par_codigo_adm, par_cod_empresa)
) engine=InnoDB default charset=latin1;

-- Card-administrator link of a membership.
create table clicnvbig (
  big_cliente bigint not null,
  big_empresa int not null,
  big_cartao varchar(30) not null default '',
  big_matricula_titular varchar(30) not null default '',
  big_cod_adm varchar(20) not null default '',
  big_id_empresa varchar(30) not null default '',
  big_desc_empresa varchar(100) not null default '',
  big_tipo_cliente int not null default 0,
  big_limite decimal(15,4) not null default 0,
  primary key (big_cliente, big_empresa),
  key clicnvbig_cartao (big_cartao)
) engine=InnoDB default charset=latin1;

-- Data-protection consent status of a membership.
create table zarivov_lgpd_clicnv (
  lgpd_cliente bigint not null,
  lgpd_empresa int not null,
  lgpd_status int not null default 0,
  lgpd_dt_ult_alteracao datetime null,
  primary key (lgpd_cliente, lgpd_empresa)
) engine=InnoDB default charset=latin1;

-- Change log of a customer: one numbered entry per changed item.
create table cliupdlog (
  cli_codigo bigint not null,
  cli_id int not null,
  cli_nome varchar(60) not null default '',
  cli_cpf_cnpj varchar(20) not null default '',
  cli_data_alteracao date null,
  cli_usuario varchar(30) not null default '',
  cli_alteracao varchar(60) not null default '',
  cli_descricao varchar(255) not null default '',
  cli_situacao int not null default 1,
  primary key (cli_codigo, cli_id)
) engine=InnoDB default charset=latin1;

-- The dependents of a customer packed in one text: records joined by "##", fields by "@@"
-- (code, name, kinship, telephone, birth date yyyy-mm-dd, situation, password).
create view v_cadclidep as
  select dep_cliente,
         group_concat(concat(dep_codigo, '@@', dep_razao, '@@', dep_vinculo_titular, '@@', dep_telefone, '@@',
                             ifnull(date_format(dep_dt_nascto, '%Y-%m-%d'), ''), '@@', dep_situacao, '@@',
                             dep_senha)
                      order by dep_codigo separator '##') as cadclidep
    from cadclidep
   group by dep_cliente;

-- The dependents' cards of one membership packed the same way (code, card, limit, information,
-- released).
create view v_clicnvdep as
  select dep_cliente, dep_empresa,
         group_concat(concat(dep_codigo, '@@', dep_cartao, '@@', dep_limite_cred, '@@', dep_str_info, '@@',
                             dep_liberado)
                      order by dep_codigo separator '##') as clicnvdep
    from clicnvdep
   group by dep_cliente, dep_empresa;

-- A member of an agreement: a customer joined with one of its memberships, flat.
create view v_carcdc as
  select cnv_empresa as cdc_empresa, cnv_cliente as cdc_cliente, cnv_matricula as cdc_matricula,
         cnv_num_cartao as cdc_idcartao, cli_nome as cdc_razao, cli_endereco as cdc_endereco,
         cli_endereco_num as cdc_endereco_num, cli_bairro as cdc_bairro, cli_cidade as cdc_cidade,
         cli_complemento as cdc_complemento, cli_proximo as cdc_proximo,
         cnv_liberar_cobranca_te as cdc_liberar_cobranca_te, cli_cep as cdc_cep, cli_cpf_cnpj as cdc_cpf,
         cli_doc_numero as cdc_rg, cli_telefone as cdc_telefone, cli_dt_nascto as cdc_dt_nascto,
         cnv_dia_vecto as cdc_dia_vecto, cnv_prazo as cdc_prazo, cnv_carencia as cdc_carencia,
         cnv_cobrar_juros as cdc_cobrar_juros, cnv_situacao as cdc_situacao,
         cnv_limite_credito as cdc_limite_credito, cnv_desc_avista as cdc_desc_avista,
         cnv_desc_aprazo as cdc_desc_aprazo, cnv_desc_cheque as cdc_desc_cheque,
         cnv_desc_cartao as cdc_desc_cartao, cnv_dt_cadastro as cdc_dt_cadastro,
         cnv_dt_ult_compra as cdc_dt_ult_compra, cli_spc as cdc_spc, cnv_curva_abc as cdc_curva_abc,
         cnv_integracao_fidelidade as cdc_integracao_fidelidade,
         cnv_colaborador_fidelizou_marka as cdc_colaborador_fidelizou_marka, cli_pontuacao as cdc_pontuacao,
         cli_senha as cdc_senha, cli_celular as cdc_celular, cnv_juros_atraso as cdc_juros_atraso,
         cli_email as cdc_email, cnv_funcao as cdc_funcao, cli_nome_pai as cdc_nome_pai,
         cli_nome_mae as cdc_nome_mae, cli_conta_contabil as cdc_conta_contabil,
         cnv_empr_trab as cdc_empr_trab, cnv_ende_trab as cdc_ende_trab, cnv_fone_trab as cdc_fone_trab,
         cnv_data_admissao as cdc_data_admissao, cli_conjuge as cdc_conjuge,
         cli_estado_civil as cdc_estado_civil, cli_dt_nascto_conj as cdc_dt_nascto_conj,
         cli_renda_familiar as cdc_renda_familiar, cli_controle as cdc_controle,
         cli_casa_propria as cdc_casa_propria, cli_tempo_resid as cdc_tempo_resid,
         cli_beneficio as cdc_beneficio, cnv_identificacao as cdc_identificacao,
         cnv_cartao_entregue as cdc_cartao, cnv_agencia as cdc_agencia,
         cnv_conta_corrente as cdc_conta_corrente, cnv_banco as cdc_banco,
         cli_local_nascto as cdc_local_nascto, cli_nao_ligar_pv as cdc_nao_ligar_pv,
         cnv_fg_gravou_cadastro as cdc_fg_acesso, cnv_usuario_gravou_cadastro as cdc_usuario,
         cli_cod_vend as cdc_cod_vend, cnv_mensagem as cdc_mensagem, cnv_vlr_maior_cpr as cdc_vlr_maior_cpr,
         trim(substring(cnv_observacao, 1, 255)) as cdc_observacao,
         trim(substring(cnv_observacao, 256, 255)) as cdc_observacao1, ref_referencia1 as cdc_referencia,
         cnv_dt_ult_alteracao as cdt_dt_ult_alteracao, cli_sexo as cdc_sexo,
         if(cnv_situacao = 3, cnv_dt_alt_sit, null) as cdc_dt_inativo,
         cnv_bloquear_sistema_fidelidade as cdc_bloquear_sistema_fidelidade,
         cli_tipo_contribuinte as cdc_tipo_contribuinte, cli_suframa as cdc_suframa,
         cnv_copia_endereco as cdc_copia_endereco, cnv_copia_cpf as cdc_copia_cpf,
         cnv_copia_rg as cdc_copia_rg, cnv_operacao_conta as cdc_operacao_conta, cnv_num_trab as cdc_num_trab,
         cnv_bairro_trab as cdc_bairro_trab, cli_doc_tipo_docto as cdc_doc_tipo_docto,
         cli_doc_orgao_exp as cdc_doc_orgao_exp, cli_doc_uf as cdc_doc_uf, cli_ie as cdc_ie,
         cnv_cidade_trab as cdc_cidade_trab
    from cadcli
   inner join clicnv on cnv_cliente = cli_codigo
    left join cliref on ref_cliente = cli_codigo;

-- The next free customer code (the branch is the physical branch asking).
create function fx_getnewclientcode(filial int) returns bigint
  reads sql data
  return (select ifnull(max(cli_codigo), 0) + 1 from cadcli);
