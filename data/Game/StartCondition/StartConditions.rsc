<ExternalList>
  <!-- The start conditions the menus offer; none are made yet. -->
</ExternalList>
