<ExternalList>
  <!-- The terrains the menus offer; none are made yet. -->
</ExternalList>
